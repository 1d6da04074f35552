/*
 * Reads Direct3D surfaces into 8-bit RGBA images and converts images to RGB. ReadSurface copies
 * the surface into a separate image surface, locks the copy and decodes it row by row with
 * DecodePixels. ReadBackBuffer applies ReadSurface to back buffer 0 and can pass the result
 * through the device's gamma ramp. ReadPresentedFrame instead asks the device for the frame it
 * presents, which only a d3d8gl::Device supports.
 */
#include <host/screenshot.h>

#include "Device.h"
#include "PixelFormat.h"

namespace host {

bool ReadSurface(IDirect3DDevice8* device, IDirect3DSurface8* surface, Image& image) {
    D3DSURFACE_DESC desc{};
    // Only colour formats that FindPixelFormat knows are accepted, since those are the formats
    // DecodePixels converts.
    if (!device || !surface || FAILED(surface->GetDesc(&desc)) ||
        !d3d8gl::FindPixelFormat(desc.Format)) {
        return false;
    }
    IDirect3DSurface8* copy = nullptr;
    if (FAILED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &copy))) {
        return false;
    }
    // Reading goes through the copy, not the given surface. ok carries a failed copy or lock
    // through to the single Release at the end.
    bool ok = SUCCEEDED(device->CopyRects(surface, nullptr, 0, copy, nullptr));
    D3DLOCKED_RECT locked{};
    if (ok && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        image.width = desc.Width;
        image.height = desc.Height;
        image.rgba.resize(size_t(desc.Width) * desc.Height * 4);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Each source row starts Pitch bytes after the previous one, which can be more than
            // the packed width. Rows are therefore decoded one by one into the tightly packed
            // rgba.
            d3d8gl::DecodePixels(desc.Format,
                                 static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                                 image.rgba.data() + size_t(y) * desc.Width * 4, desc.Width);
        }
        copy->UnlockRect();
    } else {
        ok = false;
    }
    copy->Release();
    return ok;
}

bool ReadBackBuffer(IDirect3DDevice8* device, Image& image, bool applyGamma) {
    IDirect3DSurface8* back = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        return false;
    }
    const bool ok = ReadSurface(device, back, image);
    back->Release();
    if (ok && applyGamma) {
        D3DGAMMARAMP ramp{};
        device->GetGammaRamp(&ramp);
        const WORD* channels[3] = {ramp.red, ramp.green, ramp.blue};
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                // Each 8-bit value indexes the 16-bit ramp and is scaled back with rounding: 32896
                // gives (32896+128)/257 = 128, and 65535 gives 255.
                image.rgba[i + c] = uint8_t((channels[c][image.rgba[i + c]] + 128u) / 257u);
            }
        }
    }
    return ok;
}

bool ReadPresentedFrame(IDirect3DDevice8* device, Image& image) {
    auto* gl = dynamic_cast<d3d8gl::Device*>(device);
    // Any other IDirect3DDevice8 implementation makes the cast null and the call return false.
    return gl && gl->renderPresentedFrame(image.width, image.height, image.rgba);
}

std::vector<uint8_t> RgbOf(const Image& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.rgba.size() / 4 * 3);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // Copies R, G and B of each pixel and drops A.
        rgb.insert(rgb.end(), image.rgba.begin() + long(i), image.rgba.begin() + long(i) + 3);
    }
    return rgb;
}

} // namespace host
