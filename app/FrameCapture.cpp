/*
 * Writes frames of the run from the device's back buffer. SaveFrame reads each presented frame,
 * sends it to the video pipe when a video was asked for, and writes it as a numbered PNG when a
 * folder was given. The static helpers split reading (Grab) from writing (Write), so a caller can
 * read before Present and write later. The folder is created at the first frame written, and
 * FinishVideo closes the pipe at the end of the run.
 */
#include "app/FrameCapture.h"

#include <host/paths.h>
#include <host/png.h>
#include <host/screenshot.h>
#include <host/video_pipe.h>

#include <cstdio>

FrameCapture::FrameCapture(std::string framesOutDir, std::string videoPath, int videoFps)
    : m_Dir(std::move(framesOutDir)) {
    if (!videoPath.empty()) {
        // The pipe is created only for a non-empty path, so a null m_pVideo means no video for the
        // whole run.
        m_pVideo = std::make_unique<host::VideoPipe>(std::move(videoPath), videoFps);
    }
}

FrameCapture::~FrameCapture() = default;

bool FrameCapture::FinishVideo() {
    // Without a video there is nothing to fail, so the result is true.
    return m_pVideo == nullptr || m_pVideo->Close();
}

std::string FrameCapture::FramePath(const std::string& dir, unsigned frameNumber) {
    char name[32];
    // %06u pads to six digits, so frame 42 becomes frame_000042.png; numbers above 999999 simply
    // grow longer.
    std::snprintf(name, sizeof(name), "frame_%06u.png", frameNumber);
    return dir + "/" + name;
}

bool FrameCapture::Grab(IDirect3DDevice8* pDevice, host::Image& image) {
    return pDevice != nullptr && host::ReadBackBuffer(pDevice, image, true);
}

bool FrameCapture::Write(const host::Image& image, const std::string& path) {
    const std::vector<uint8_t> rgb = host::RgbOf(image);
    return !rgb.empty() && host::WritePng(path, image.width, image.height, rgb.data(), false);
}

bool FrameCapture::SaveScreenshot(IDirect3DDevice8* pDevice, const std::string& path) {
    host::Image image;
    return Grab(pDevice, image) && Write(image, path);
}

bool FrameCapture::SaveFrame(IDirect3DDevice8* pDevice, unsigned frameNumber) {
    // The video gets its own read of the back buffer, and a failure there returns before any PNG
    // is written.
    if (m_pVideo != nullptr) {
        host::Image image;
        if (pDevice == nullptr || !host::ReadBackBuffer(pDevice, image, true)) {
            return false;
        }
        const std::vector<uint8_t> rgb = host::RgbOf(image);
        if (!m_pVideo->Write(image.width, image.height, rgb.data())) {
            return false;
        }
    }
    if (m_Dir.empty()) {
        return true;
    }
    host::Image image;
    return Grab(pDevice, image) && SaveFrame(image, frameNumber);
}

bool FrameCapture::SaveFrame(const host::Image& image, unsigned frameNumber) {
    if (m_Dir.empty()) {
        return true;
    }
    // Creation is retried on each call until it succeeds once; after that, m_DirReady skips it.
    if (!m_DirReady) {
        m_DirReady = host::CreateDirectories(m_Dir);
        if (!m_DirReady) {
            return false;
        }
    }
    return Write(image, FramePath(m_Dir, frameNumber));
}
