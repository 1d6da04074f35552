/*
 * Fills the lower mip levels of a texture on the CPU from level 0. BuildMipChain picks the path:
 * formats under 16 bits go to the D3DX box filter; a texture whose level-0 alpha is binary with
 * some clear texels goes through cover accumulation, where each level's Cover texels are summed
 * from the level above, ranked and written back with a hard alpha. Every other texture gets an
 * integer box chain in which each level is averaged from the values just computed for the level
 * above.
 */
#include "Engine/GeomEngine/MipChain.h"

#include "Engine/GeomEngine/AlphaFromLuminance.h"
#include "Engine/GeomEngine/TextureFormats.h"

#include <d3dx8tex.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One texel of a level, in level-0 terms: the share of opaque level-0 texels
// below it, the colour sum of those (raw field units) and of all of them.
struct Cover {
    // Equals opaqueCount / count: 1 or 0 on level 0, any share in between below.
    float coverage = 0;
    float opaque[3] = {0, 0, 0};
    float all[3] = {0, 0, 0};
    // Counts are in level-0 texels: a level-2 texel of a square texture sums 16.
    float opaqueCount = 0;
    float count = 0;
};

struct Level {
    UINT width = 0, height = 0;
    std::vector<Cover> texels;
};

// Level 0 when its alpha is binary with some texels clear; false otherwise.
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
    const auto rowAt = [&](UINT y) {
        return static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
    };
    // The alpha alone first: most textures are not cut-outs, and need no cover.
    bool binary = true, clear = false;
    // The outer condition ends the scan after the inner break, at the first partial alpha.
    for (UINT y = 0; y < desc.Height && binary; ++y) {
        for (UINT x = 0; x < desc.Width; ++x) {
            const DWORD a = alpha.Get(ReadTexel(rowAt(y), x, layout.bits));
            if (a != 0 && a != alpha.maximum) {
                binary = false;
                break;
            }
            clear = clear || a == 0;
        }
    }
    // Only then is the level filled; otherwise it is left untouched and false is returned.
    if (binary && clear) {
        level.width = desc.Width;
        level.height = desc.Height;
        level.texels.resize(size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            for (UINT x = 0; x < desc.Width; ++x) {
                const DWORD texel = ReadTexel(rowAt(y), x, layout.bits);
                Cover& c = level.texels[size_t(y) * desc.Width + x];
                c.coverage = alpha.Get(texel) != 0 ? 1.0f : 0.0f;
                c.count = 1;
                c.opaqueCount = c.coverage;
                for (int i = 0; i < 3; ++i) {
                    c.all[i] = float(fields[i].Get(texel));
                    c.opaque[i] = c.all[i] * c.coverage;
                }
            }
        }
    }
    texture->UnlockRect(0);
    return binary && clear;
}

Level Halve(const Level& above, UINT width, UINT height) {
    Level level{width, height, std::vector<Cover>(size_t(width) * height)};
    // A dimension already at 1 is not halved, so its step is 1: an 8 x 1 level above a 4 x 1 one
    // sums pairs along x only.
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
            // count is at least 1 for every texel, as each sums level-0 texels.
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
    // Partial descending sort: cut is the opaque-th largest coverage, so fewer than opaque texels
    // lie above it and at least opaque lie at or above it.
    std::nth_element(coverages.begin(), coverages.begin() + long(opaque - 1), coverages.end(),
                     [](float a, float b) { return a > b; });
    const float cut = coverages[opaque - 1];
    // A cut of zero means fewer than opaque texels have any cover; all covered ones are taken and
    // the rest stay clear.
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
            // Picks exactly wanted of the tied texels, spread evenly: with 4 tied and 2 wanted,
            // the tests give 0>0, 1>0, 1>1, 2>1, so the second and fourth are taken.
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
            // Alpha is set fully on or off; the colour fields are then filled over it.
            DWORD texel = alpha.Put(0, opaque[size_t(y) * level.width + x] ? alpha.maximum : 0);
            for (int i = 0; i < 3; ++i) {
                // A texel with opaque cover takes its opaque texels' mean, so clear texels do not
                // tint it; one without takes the mean of all it covers.
                const float mean =
                    c.opaqueCount > 0 ? c.opaque[i] / c.opaqueCount : c.all[i] / c.count;
                // lround rounds half away from zero: a red sum of 3 over 2 opaque texels gives 1.5
                // and stores 2.
                texel = fields[i].Put(texel, DWORD(std::lround(mean)));
            }
            WriteTexel(row, x, layout.bits, texel);
        }
    }
    texture->UnlockRect(index);
}

std::vector<DWORD> ReadLevel(IDirect3DTexture8* texture, UINT index, const PixelLayout& layout,
                             UINT width, UINT height) {
    std::vector<DWORD> texels;
    D3DLOCKED_RECT locked{};
    // A failed lock returns an empty vector, which BuildBoxChain takes as a signal to stop.
    if (FAILED(texture->LockRect(index, &locked, nullptr, D3DLOCK_READONLY)))
        return texels;
    texels.resize(size_t(width) * height);
    for (UINT y = 0; y < height; ++y) {
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
        DWORD* out = texels.data() + size_t(y) * width;
        // 32-bit rows already hold one DWORD per texel and are copied whole.
        if (layout.bits == 32) {
            std::memcpy(out, row, size_t(width) * 4);
            continue;
        }
        for (UINT x = 0; x < width; ++x)
            out[x] = ReadTexel(row, x, layout.bits);
    }
    texture->UnlockRect(index);
    return texels;
}

// The rounded mean of stepX x stepY texels from `first` (rows `pitch` texels
// apart), field by field.
DWORD MeanOfFields(const DWORD* first, UINT pitch, UINT stepX, UINT stepY,
                   const MaskField (&fields)[4]) {
    const DWORD samples = stepX * stepY;
    DWORD texel = 0;
    for (const MaskField& field : fields) {
        // Fields absent from the layout, such as alpha in an opaque format, stay 0.
        if (field.mask == 0)
            continue;
        DWORD sum = 0;
        for (UINT dy = 0; dy < stepY; ++dy)
            for (UINT dx = 0; dx < stepX; ++dx)
                sum += field.Get(first[size_t(dy) * pitch + dx]);
        // Adding half the sample count rounds to nearest: 1, 2, 2, 2 sum to 7 and give (7 + 2) / 4
        // = 2.
        texel = field.Put(texel, (sum + samples / 2) / samples);
    }
    return texel;
}

// The same for a whole level of a layout whose fields are the texel's bytes;
// bytes outside `keep` (the X of X8R8G8B8) come out 0, as the field path
// leaves them. The steps are constants so the loops unroll.
template <UINT StepX, UINT StepY>
void HalveBytes(const DWORD* above, UINT pitch, DWORD* level, UINT width, UINT height, DWORD keep) {
    constexpr DWORD kSamples = StepX * StepY;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const DWORD* first = above + size_t(y * StepY) * pitch + x * StepX;
            DWORD texel = 0;
            for (UINT shift = 0; shift < 32; shift += 8) {
                DWORD sum = 0;
                for (UINT dy = 0; dy < StepY; ++dy)
                    for (UINT dx = 0; dx < StepX; ++dx)
                        sum += (first[size_t(dy) * pitch + dx] >> shift) & 0xFFu;
                texel |= ((sum + kSamples / 2) / kSamples) << shift;
            }
            // Masking with keep clears bytes no field covers.
            level[size_t(y) * width + x] = texel & keep;
        }
}

// Each level the rounded mean of the 2 x 2 (or 2 x 1) texels above it, field
// by field in integers.
void BuildBoxChain(IDirect3DTexture8* texture, const PixelLayout& layout) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    UINT width = desc.Width, height = desc.Height;
    std::vector<DWORD> above = ReadLevel(texture, 0, layout, width, height);
    // Stops when level 0 could not be read.
    if (above.size() != size_t(width) * height)
        return;
    const MaskField fields[4] = {MaskField(layout.alphaMask), MaskField(layout.redMask),
                                 MaskField(layout.greenMask), MaskField(layout.blueMask)};
    // The usual 32-bit layouts, whose fields are whole bytes, take the byte path.
    const bool byteFields = layout.bits == 32 && layout.redMask == 0x00FF0000u &&
                            layout.greenMask == 0x0000FF00u && layout.blueMask == 0x000000FFu &&
                            (layout.alphaMask == 0 || layout.alphaMask == 0xFF000000u);
    const DWORD keep = layout.alphaMask | layout.redMask | layout.greenMask | layout.blueMask;
    for (UINT index = 1; index < texture->GetLevelCount(); ++index) {
        texture->GetLevelDesc(index, &desc);
        // The step is taken from the real level sizes, so a non-square texture halves only the
        // dimension that shrinks.
        const UINT stepX = width > desc.Width ? 2 : 1, stepY = height > desc.Height ? 2 : 1;
        std::vector<DWORD> level(size_t(desc.Width) * desc.Height);
        if (byteFields) {
            // The step pair picks one of four instantiations at run time; all share one signature,
            // so the conditional yields a single function pointer type.
            const auto halve = stepX == 2 ? (stepY == 2 ? HalveBytes<2, 2> : HalveBytes<2, 1>)
                                          : (stepY == 2 ? HalveBytes<1, 2> : HalveBytes<1, 1>);
            halve(above.data(), width, level.data(), desc.Width, desc.Height, keep);
        } else {
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x)
                    level[size_t(y) * desc.Width + x] = MeanOfFields(
                        &above[size_t(y * stepY) * width + x * stepX], width, stepX, stepY, fields);
        }
        D3DLOCKED_RECT locked{};
        // A level that cannot be locked ends the chain there, leaving it and the levels below as
        // they were.
        if (FAILED(texture->LockRect(index, &locked, nullptr, 0)))
            return;
        for (UINT y = 0; y < desc.Height; ++y) {
            BYTE* row = static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
            const DWORD* in = level.data() + size_t(y) * desc.Width;
            if (layout.bits == 32) {
                std::memcpy(row, in, size_t(desc.Width) * 4);
                continue;
            }
            for (UINT x = 0; x < desc.Width; ++x)
                WriteTexel(row, x, layout.bits, in[x]);
        }
        texture->UnlockRect(index);
        // The next level is averaged from these computed values, not read back from the texture.
        above = std::move(level);
        width = desc.Width;
        height = desc.Height;
    }
}

} // namespace

void BuildMipChain(IDirect3DTexture8* texture) {
    if (!texture || texture->GetLevelCount() <= 1)
        return;
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    const PixelLayout layout = LayoutOf(desc.Format);
    // Layouts under 16 bits are left to the D3DX box filter.
    if (layout.bits < 16) {
        D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
        return;
    }
    Level level;
    // X8R8G8B8 counts as alpha-free, so its unused byte is never read as alpha.
    const bool alphaFormat = desc.Format != D3DFMT_X8R8G8B8;
    if (!alphaFormat || layout.alphaMask == 0 || !ReadCutOut(texture, layout, level)) {
        BuildBoxChain(texture, layout);
        return;
    }
    size_t opaque0 = 0;
    for (const Cover& c : level.texels)
        opaque0 += c.coverage > 0 ? 1 : 0;
    // The level-0 opaque share fixes each level's opaque count: a 64 x 64 cut-out with 1024 opaque
    // texels (0.25) keeps 256 opaque on its 32 x 32 level, 16 at 8 x 8 and lround(0.25) = 0 at 1 x
    // 1, which comes out clear.
    const double fraction = double(opaque0) / double(level.texels.size());
    for (UINT index = 1; index < texture->GetLevelCount(); ++index) {
        texture->GetLevelDesc(index, &desc);
        // Each Halve sums the previous Cover level, so every level still refers to level 0.
        level = Halve(level, desc.Width, desc.Height);
        const auto opaque = size_t(std::lround(fraction * double(level.texels.size())));
        WriteLevel(texture, index, layout, level, OpaqueTexels(level, opaque));
    }
}
