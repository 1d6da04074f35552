#include "Engine/GeomEngine/MipChain.h"

#include "Engine/GeomEngine/AlphaFromLuminance.h"
#include "Engine/GeomEngine/TextureFormats.h"

#include <d3dx8tex.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One texel of a level, in level-0 terms: the share of opaque level-0 texels
// below it, the colour sum of those (raw field units) and of all of them.
struct Cover {
    float coverage = 0;
    float opaque[3] = {0, 0, 0};
    float all[3] = {0, 0, 0};
    float opaqueCount = 0;
    float count = 0;
};

struct Level {
    UINT width = 0, height = 0;
    std::vector<Cover> texels;
};

// Level 0 when its alpha is binary; false for anything else.
bool ReadCutOut(IDirect3DTexture8* texture, const PixelLayout& layout, Level& level) {
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)))
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return false;
    const MaskField alpha(layout.alphaMask);
    const MaskField fields[3] = {MaskField(layout.redMask), MaskField(layout.greenMask),
                                 MaskField(layout.blueMask)};
    level.width = desc.Width;
    level.height = desc.Height;
    level.texels.resize(size_t(desc.Width) * desc.Height);
    bool binary = true;
    for (UINT y = 0; y < desc.Height && binary; ++y) {
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            const DWORD texel = ReadTexel(row, x, layout.bits);
            const DWORD a = alpha.Get(texel);
            if (a != 0 && a != alpha.maximum) {
                binary = false;
                break;
            }
            Cover& c = level.texels[size_t(y) * desc.Width + x];
            c.coverage = a != 0 ? 1.0f : 0.0f;
            c.count = 1;
            c.opaqueCount = c.coverage;
            for (int i = 0; i < 3; ++i) {
                c.all[i] = float(fields[i].Get(texel));
                c.opaque[i] = c.all[i] * c.coverage;
            }
        }
    }
    texture->UnlockRect(0);
    return binary;
}

Level Halve(const Level& above, UINT width, UINT height) {
    Level level{width, height, std::vector<Cover>(size_t(width) * height)};
    const UINT stepX = above.width > width ? 2 : 1, stepY = above.height > height ? 2 : 1;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            Cover& c = level.texels[size_t(y) * width + x];
            for (UINT dy = 0; dy < stepY; ++dy)
                for (UINT dx = 0; dx < stepX; ++dx) {
                    const Cover& s =
                        above.texels[size_t(y * stepY + dy) * above.width + x * stepX + dx];
                    c.count += s.count;
                    c.opaqueCount += s.opaqueCount;
                    for (int i = 0; i < 3; ++i) {
                        c.all[i] += s.all[i];
                        c.opaque[i] += s.opaque[i];
                    }
                }
            c.coverage = c.opaqueCount / c.count;
        }
    return level;
}

// Which texels of a level are opaque: the `opaque` most covered ones, never
// one without cover.  Texels tied at the cut are taken evenly spread in scan
// order, so a regular pattern does not thin out on one side.
std::vector<bool> OpaqueTexels(const Level& level, size_t opaque) {
    std::vector<bool> result(level.texels.size(), false);
    opaque = std::min(opaque, level.texels.size());
    if (opaque == 0)
        return result;
    std::vector<float> coverages;
    coverages.reserve(level.texels.size());
    for (const Cover& c : level.texels)
        coverages.push_back(c.coverage);
    std::nth_element(coverages.begin(), coverages.begin() + long(opaque - 1), coverages.end(),
                     [](float a, float b) { return a > b; });
    const float cut = coverages[opaque - 1];
    if (cut <= 0.0f) {
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = level.texels[i].coverage > 0.0f;
        return result;
    }
    size_t above = 0, tied = 0;
    for (const Cover& c : level.texels) {
        above += c.coverage > cut ? 1 : 0;
        tied += c.coverage == cut ? 1 : 0;
    }
    const size_t wanted = opaque - above;
    size_t seen = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        const float coverage = level.texels[i].coverage;
        if (coverage > cut) {
            result[i] = true;
        } else if (coverage == cut) {
            result[i] = (seen + 1) * wanted / tied > seen * wanted / tied;
            ++seen;
        }
    }
    return result;
}

void WriteLevel(IDirect3DTexture8* texture, UINT index, const PixelLayout& layout,
                const Level& level, const std::vector<bool>& opaque) {
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(index, &locked, nullptr, 0)))
        return;
    const MaskField alpha(layout.alphaMask);
    const MaskField fields[3] = {MaskField(layout.redMask), MaskField(layout.greenMask),
                                 MaskField(layout.blueMask)};
    for (UINT y = 0; y < level.height; ++y) {
        BYTE* row = static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (UINT x = 0; x < level.width; ++x) {
            const Cover& c = level.texels[size_t(y) * level.width + x];
            DWORD texel = alpha.Put(0, opaque[size_t(y) * level.width + x] ? alpha.maximum : 0);
            for (int i = 0; i < 3; ++i) {
                const float mean =
                    c.opaqueCount > 0 ? c.opaque[i] / c.opaqueCount : c.all[i] / c.count;
                texel = fields[i].Put(texel, DWORD(std::lround(mean)));
            }
            WriteTexel(row, x, layout.bits, texel);
        }
    }
    texture->UnlockRect(index);
}

} // namespace

void BuildMipChain(IDirect3DTexture8* texture) {
    if (!texture || texture->GetLevelCount() <= 1)
        return;
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    const PixelLayout layout = LayoutOf(desc.Format);
    Level level;
    if (layout.alphaMask == 0 || layout.bits < 16 || !ReadCutOut(texture, layout, level)) {
        D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
        return;
    }
    size_t opaque0 = 0;
    for (const Cover& c : level.texels)
        opaque0 += c.coverage > 0 ? 1 : 0;
    const double fraction = double(opaque0) / double(level.texels.size());
    for (UINT index = 1; index < texture->GetLevelCount(); ++index) {
        texture->GetLevelDesc(index, &desc);
        level = Halve(level, desc.Width, desc.Height);
        const auto opaque = size_t(std::lround(fraction * double(level.texels.size())));
        WriteLevel(texture, index, layout, level, OpaqueTexels(level, opaque));
    }
}
