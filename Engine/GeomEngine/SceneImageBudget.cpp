// How much memory the images of one scene file may take while it loads.
#include "Engine/GeomEngine/Scene.h"

#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <d3dx8.h>

#include <algorithm>

namespace {

// Decoded pixels and textures are counted at four bytes per pixel.  JPEG
// images of real scenes decode to well under this many times their size; an
// image that declares a huge size in a few bytes runs into the limit.
constexpr uint64_t kImageBytesPerFileByte = 64;
constexpr uint64_t kImageBytesFloor = 64ull << 20;
constexpr uint64_t kBytesPerPixel = 4;

UINT TextureSide(UINT requested, UINT image, UINT deviceMax) {
    const UINT side = (requested == 0 || requested == D3DX_DEFAULT) ? image : requested;
    return deviceMax == 0 ? side : std::min(side, deviceMax);
}

} // namespace

void Scene::StartImageBudget(uint64_t fileSize) {
    m_imageBudget = kImageBytesFloor + kImageBytesPerFileByte * fileSize;
    m_imageBudgetLogged = false;
}

bool Scene::AdmitImage(const std::string& image, std::span<const BYTE> bytes, UINT width,
                       UINT height) {
    D3DXIMAGE_INFO info{};
    if (bytes.empty() || FAILED(D3DXGetImageInfoFromFileInMemory(
                             bytes.data(), static_cast<UINT>(bytes.size()), &info))) {
        return true; // not an image: creating the texture fails and says so
    }
    D3DCAPS8 caps{};
    if (m_device == nullptr || FAILED(m_device->GetDeviceCaps(&caps))) {
        caps = D3DCAPS8{};
    }
    if ((caps.MaxTextureWidth != 0 && info.Width > caps.MaxTextureWidth) ||
        (caps.MaxTextureHeight != 0 && info.Height > caps.MaxTextureHeight)) {
        WriteLog(g_Log,
                 "Error: Image \"%s\" is %u x %u pixels, larger than the device's largest "
                 "texture (%u x %u); left out\n",
                 image.c_str(), unsigned(info.Width), unsigned(info.Height),
                 unsigned(caps.MaxTextureWidth), unsigned(caps.MaxTextureHeight));
        return false;
    }
    const uint64_t texture = uint64_t{TextureSide(width, info.Width, caps.MaxTextureWidth)} *
                             TextureSide(height, info.Height, caps.MaxTextureHeight);
    const uint64_t cost = kBytesPerPixel * (uint64_t{info.Width} * info.Height + texture);
    if (m_imageBudgetLogged || cost > m_imageBudget) {
        if (!m_imageBudgetLogged) {
            WriteLog(g_Log,
                     "Error: Images of the scene file need more memory than its size allows; "
                     "\"%s\" and the images after it are left out\n",
                     image.c_str());
            m_imageBudgetLogged = true;
        }
        return false;
    }
    m_imageBudget -= cost;
    return true;
}
