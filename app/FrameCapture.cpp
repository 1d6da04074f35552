#include "app/FrameCapture.h"

#include <host/paths.h>
#include <host/png.h>
#include <host/screenshot.h>

#include <cstdio>

FrameCapture::FrameCapture(std::string framesOutDir) : m_Dir(std::move(framesOutDir)) {}

std::string FrameCapture::FramePath(const std::string& dir, unsigned frameNumber) {
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%06u.png", frameNumber);
    return dir + "/" + name;
}

bool FrameCapture::SaveScreenshot(IDirect3DDevice8* pDevice, const std::string& path) {
    host::Image image;
    if (pDevice == nullptr || !host::ReadBackBuffer(pDevice, image, true)) {
        return false;
    }
    const std::vector<uint8_t> rgb = host::RgbOf(image);
    return host::WritePng(path, image.width, image.height, rgb.data(), false);
}

bool FrameCapture::SaveFrame(IDirect3DDevice8* pDevice, unsigned frameNumber) {
    if (m_Dir.empty()) {
        return true;
    }
    if (!m_DirReady) {
        m_DirReady = host::CreateDirectories(m_Dir);
        if (!m_DirReady) {
            return false;
        }
    }
    return SaveScreenshot(pDevice, FramePath(m_Dir, frameNumber));
}
