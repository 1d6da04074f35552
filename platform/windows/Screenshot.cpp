// Reading pictures back from the system's Direct3D 8 device: the surface is
// copied into a lockable image surface and decoded to RGBA.  The back buffer
// holds the frame only until Present (swap effect DISCARD).
#include <host/screenshot.h>

namespace {

// Scales a field of width bits to 0..255 with rounding: for 5 bits, 16 → (4080 + 15) / 31 = 132; a
// 1-bit field gives 0 or 255.
int Bits(uint32_t value, int shift, int width) {
    const uint32_t max = (1u << width) - 1;
    return int((((value >> shift) & max) * 255u + max / 2) / max);
}

// These formats keep blue first in memory, so bytes are swapped into R,G,B,A; an unknown format
// returns false at the first pixel.
bool DecodeRow(D3DFORMAT format, const uint8_t* row, uint8_t* rgba, UINT width) {
    for (UINT x = 0; x < width; ++x, rgba += 4) {
        switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: {
            const uint8_t* p = row + x * 4;
            rgba[0] = p[2];
            rgba[1] = p[1];
            rgba[2] = p[0];
            rgba[3] = format == D3DFMT_A8R8G8B8 ? p[3] : 255;
            break;
        }
        case D3DFMT_R8G8B8: {
            const uint8_t* p = row + x * 3;
            rgba[0] = p[2];
            rgba[1] = p[1];
            rgba[2] = p[0];
            rgba[3] = 255;
            break;
        }
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            // 16-bit pixels are little-endian; 565 puts red at bit 11 with a 6-bit green, while
            // 555 puts red at bit 10 and alpha at bit 15.
            const uint32_t v = uint32_t(row[x * 2]) | uint32_t(row[x * 2 + 1]) << 8;
            const bool r565 = format == D3DFMT_R5G6B5;
            rgba[0] = uint8_t(Bits(v, r565 ? 11 : 10, 5));
            rgba[1] = uint8_t(r565 ? Bits(v, 5, 6) : Bits(v, 5, 5));
            rgba[2] = uint8_t(Bits(v, 0, 5));
            rgba[3] = format == D3DFMT_A1R5G5B5 ? uint8_t(Bits(v, 15, 1)) : 255;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

} // namespace

namespace host {

bool ReadSurface(IDirect3DDevice8* device, IDirect3DSurface8* surface, Image& image) {
    D3DSURFACE_DESC desc{};
    if (!device || !surface || FAILED(surface->GetDesc(&desc))) {
        return false;
    }
    IDirect3DSurface8* copy = nullptr;
    // The source need not be lockable, so it is copied whole into an image surface of the same
    // format, which can be locked.
    if (FAILED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &copy))) {
        return false;
    }
    bool ok = SUCCEEDED(device->CopyRects(surface, nullptr, 0, copy, nullptr));
    D3DLOCKED_RECT locked{};
    if (ok && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        image.width = desc.Width;
        image.height = desc.Height;
        image.rgba.resize(size_t(desc.Width) * desc.Height * 4);
        // Rows advance by locked.Pitch, which can exceed the row's pixel bytes; a failed row ends
        // decoding with false after image was already resized.
        for (UINT y = 0; y < desc.Height && ok; ++y) {
            ok = DecodeRow(desc.Format, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                           image.rgba.data() + size_t(y) * desc.Width * 4, desc.Width);
        }
        copy->UnlockRect();
    } else {
        ok = false;
    }
    // The copy is released on every path once it exists.
    copy->Release();
    return ok;
}

bool ReadBackBuffer(IDirect3DDevice8* device, Image& image, bool applyGamma) {
    if (!device) {
        return false;
    }
    IDirect3DSurface8* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        return false;
    }
    const bool ok = ReadSurface(device, back, image);
    back->Release();
    // The zero ramp makes rampKnown false when applyGamma is off.
    D3DGAMMARAMP ramp{};
    if (applyGamma) {
        device->GetGammaRamp(&ramp);
    }
    // A device that cannot read the ramp back (a window on a display without
    // gamma control) reports zeros: its frames are shown without one.
    const bool rampKnown = ramp.red[255] != 0 || ramp.green[255] != 0 || ramp.blue[255] != 0;
    if (ok && applyGamma && rampKnown) {
        const WORD* channels[3] = {ramp.red, ramp.green, ramp.blue};
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                // Ramp entries are 16-bit: +128 then /257 rounds to 8 bits, so 65535 → 255 and a
                // linear ramp (i*257) maps each value to itself.
                image.rgba[i + c] = uint8_t((channels[c][image.rgba[i + c]] + 128u) / 257u);
            }
        }
    }
    return ok;
}

// Reading the presented frame is not offered here and always fails.
bool ReadPresentedFrame(IDirect3DDevice8*, Image&) {
    return false;
}

// Drops every fourth byte: two pixels (8 bytes) give 6.
std::vector<uint8_t> RgbOf(const Image& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.rgba.size() / 4 * 3);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        rgb.insert(rgb.end(), image.rgba.begin() + long(i), image.rgba.begin() + long(i) + 3);
    }
    return rgb;
}

} // namespace host
