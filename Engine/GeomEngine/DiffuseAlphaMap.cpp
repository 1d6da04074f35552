/*
 * Implements the diffuse-alpha map's two image steps. After each frame's texture is created, its
 * alpha is computed from its own luminance, as a hard colour key when flag bit 0 is set.
 * MergeDiffuse then rewrites the red, green and blue fields of each frame's top level from the
 * diffuse frame of the same index, and rebuilds that frame's mip chain. MergeFrame locks both
 * level-0 surfaces, reads texels by each layout's bit count, rescales every colour field from the
 * source mask to the destination mask, and writes the result back.
 */
#include "Engine/GeomEngine/DiffuseAlphaMap.h"

#include "Engine/GeomEngine/AlphaFromLuminance.h"
#include "Engine/GeomEngine/MipChain.h"
#include "Engine/GeomEngine/TextureFormats.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

namespace {

constexpr UINT kUnsupportedSourceLine = 400;
constexpr UINT kUnsupportedDestinationLine = 407;
constexpr UINT kLockFailedLine = 477;

// Writes an error-site number under the texture-map log source; each failure case below passes its
// own fixed number.
void LogLine(UINT line) {
    WriteErrorSite(g_Log, TexMap::kLogSource, line);
}

// The source field rescaled to the destination field's range.
DWORD Rescale(const MaskField& from, const MaskField& to, DWORD texel) {
    // A field whose mask is empty has maximum 0, and returning 0 avoids dividing by it. Example: a
    // 5-bit red of 31 into an 8-bit field gives 31/31*255 = 255, while 16 gives 131.6, truncated
    // to 131.
    if (from.maximum == 0)
        return 0;
    return static_cast<DWORD>(static_cast<float>(from.Get(texel)) /
                              static_cast<float>(from.maximum) * static_cast<float>(to.maximum));
}

void MergeFrame(IDirect3DTexture8* destination, IDirect3DTexture8* source) {
    D3DSURFACE_DESC to{}, from{};
    destination->GetLevelDesc(0, &to);
    source->GetLevelDesc(0, &from);
    // Texels are paired by position, so both level-0 surfaces must be the same size; otherwise the
    // frame is left unchanged.
    if (to.Width != from.Width || to.Height != from.Height) {
        WriteLog(g_Log, "Error: Diffuse and alpha surfaces has not equal size!\n");
        return;
    }
    const PixelLayout fromLayout = LayoutOf(from.Format);
    const PixelLayout toLayout = LayoutOf(to.Format);
    // LayoutOf reports 0 bits for a format it does not describe, and such a frame is skipped after
    // logging.
    if (fromLayout.bits == 0) {
        LogLine(kUnsupportedSourceLine);
        return;
    }
    if (toLayout.bits == 0) {
        LogLine(kUnsupportedDestinationLine);
        return;
    }
    // Only 32- and 16-bit layouts carry colour fields to merge.
    if (fromLayout.bits == 8 || toLayout.bits == 8)
        return;

    D3DLOCKED_RECT toLock{}, fromLock{};
    if (FAILED(destination->LockRect(0, &toLock, nullptr, 0))) {
        LogLine(kLockFailedLine);
        return;
    }
    // The destination is already locked at this point, so it is unlocked before returning; no lock
    // is left held when the source lock fails.
    if (FAILED(source->LockRect(0, &fromLock, nullptr, D3DLOCK_READONLY))) {
        destination->UnlockRect(0);
        LogLine(kLockFailedLine);
        return;
    }

    const MaskField fromRed(fromLayout.redMask), fromGreen(fromLayout.greenMask),
        fromBlue(fromLayout.blueMask);
    const MaskField toRed(toLayout.redMask), toGreen(toLayout.greenMask), toBlue(toLayout.blueMask);
    for (UINT y = 0; y < to.Height; ++y) {
        BYTE* toRow = static_cast<BYTE*>(toLock.pBits) + static_cast<size_t>(y) * toLock.Pitch;
        const BYTE* fromRow =
            static_cast<const BYTE*>(fromLock.pBits) + static_cast<size_t>(y) * fromLock.Pitch;
        for (UINT x = 0; x < to.Width; ++x) {
            const DWORD texel = ReadTexel(fromRow, x, fromLayout.bits);
            // Starting from the destination texel keeps every bit outside the three colour fields,
            // so the frame keeps the alpha computed for it.
            DWORD result = ReadTexel(toRow, x, toLayout.bits);
            result = toRed.Put(result, Rescale(fromRed, toRed, texel));
            result = toGreen.Put(result, Rescale(fromGreen, toGreen, texel));
            result = toBlue.Put(result, Rescale(fromBlue, toBlue, texel));
            WriteTexel(toRow, x, toLayout.bits, result);
        }
    }
    source->UnlockRect(0);
    destination->UnlockRect(0);
}

} // namespace

void DiffuseAlphaMap::AfterCreate(IDirect3DTexture8* texture) {
    AlphaFromLuminance(texture, ColorKeyed());
}

void DiffuseAlphaMap::MergeDiffuse(const DiffuseMap& diffuse) {
    if (FrameCount() == 0 || FrameCount() != diffuse.FrameCount())
        return;
    for (size_t i = 0; i < FrameCount(); ++i) {
        MergeFrame(Frame(i), diffuse.Frame(i));
        // The lower levels still carry the alpha image's own colours.
        BuildMipChain(Frame(i));
    }
}
