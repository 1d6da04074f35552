/*
 * Rewrites the alpha field of each texel in a texture's level 0 from the mean of its colour
 * fields, or sets it to 0 or full alpha when colour keying. It takes the pixel layout from the
 * level's format, locks the whole level, edits texels in place through the channel masks, and
 * unlocks. An unknown format or a failed lock writes an error site to the log and changes nothing.
 */
#include "Engine/GeomEngine/AlphaFromLuminance.h"

#include "Engine/GeomEngine/TexMap.h"
#include "Engine/GeomEngine/TextureFormats.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

namespace {

// Site numbers logged against the texture-map source, telling the two failures apart.
constexpr UINT kUnsupportedFormatLine = 320;
constexpr UINT kLockFailedLine = 378;

} // namespace

void AlphaFromLuminance(IDirect3DTexture8* texture, bool colorKey) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    const PixelLayout layout = LayoutOf(desc.Format);
    // A layout of 0 bits is tested before locking, so this path has nothing to unlock.
    if (layout.bits == 0) {
        WriteErrorSite(g_Log, TexMap::kLogSource, kUnsupportedFormatLine);
        return;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        WriteErrorSite(g_Log, TexMap::kLogSource, kLockFailedLine);
        return;
    }
    // Layouts of any other width are locked and unlocked without change.
    if (layout.bits == 32 || layout.bits == 16) {
        const MaskField alpha(layout.alphaMask), red(layout.redMask), green(layout.greenMask),
            blue(layout.blueMask);
        const float threshold = TextureSettings::ColorKeyThreshold;
        BYTE* bits = static_cast<BYTE*>(locked.pBits);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows advance by Pitch rather than by width times texel size, since a locked row may
            // be padded.
            BYTE* row = bits + static_cast<size_t>(y) * locked.Pitch;
            for (UINT x = 0; x < desc.Width; ++x) {
                const DWORD texel = ReadTexel(row, x, layout.bits);
                // The mean is unweighted and uses raw field values, so in a 5-6-5 layout the 6-bit
                // green counts on a larger scale than red and blue.
                const DWORD luminance = (red.Get(texel) + green.Get(texel) + blue.Get(texel)) / 3;
                DWORD value = luminance;
                if (colorKey)
                    value = static_cast<float>(luminance) < threshold ? 0 : alpha.maximum;
                WriteTexel(row, x, layout.bits, alpha.Put(texel, value));
            }
        }
    }
    texture->UnlockRect(0);
}
