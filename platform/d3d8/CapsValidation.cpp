/*
 * Answers ValidateDevice for the fixed-function texture stages against a caps record. It walks the
 * stages until the first disabled colour operation. For each stage it checks the colour and alpha
 * operations, their arguments, and the result register, and it checks filters on stages that
 * sample a texture. Afterwards it compares the number of sampling stages with the caps. The first
 * failure returns its Direct3D error; success reports one pass.
 */
#include <host/caps_validation.h>

namespace host {
namespace {

bool Supported(const D3DCAPS8& caps, DWORD op) {
    // Range-checks before shifting, so out-of-range values such as 0 never index a bit.
    return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP && (caps.TextureOpCaps & (1u << (op - 1)));
}

// Which of arguments 0, 1 and 2 an operation reads.
struct ArgUse {
    bool arg0, arg1, arg2;
};

// Every operation not listed reads arguments 1 and 2, including those such as DOTPRODUCT3.
ArgUse ArgsOf(DWORD op) {
    switch (op) {
    case D3DTOP_DISABLE:
        return {false, false, false};
    case D3DTOP_SELECTARG1:
        return {false, true, false};
    case D3DTOP_SELECTARG2:
        return {false, false, true};
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return {true, true, true};
    default:
        return {false, true, true};
    }
}

// These operations sample the stage's texture even when no argument selects D3DTA_TEXTURE.
bool ReadsTextureImplicitly(DWORD op) {
    return op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM ||
           op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE;
}

// Operations that only make sense on colour.
bool ColourOnly(DWORD op) {
    return op == D3DTOP_MODULATEALPHA_ADDCOLOR || op == D3DTOP_MODULATECOLOR_ADDALPHA ||
           op == D3DTOP_MODULATEINVALPHA_ADDCOLOR || op == D3DTOP_MODULATEINVCOLOR_ADDALPHA ||
           op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE;
}

bool ArgValid(const D3DCAPS8& caps, DWORD arg) {
    // Rejects any bit outside the selector and the two modifier flags.
    if (arg & ~DWORD(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) {
        return false;
    }
    const DWORD selector = arg & D3DTA_SELECTMASK;
    if (selector > D3DTA_TEMP) {
        return false;
    }
    // D3DTA_TEMP is allowed only when the caps advertise the temporary register.
    return selector != D3DTA_TEMP || (caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP);
}

// Checks the arguments an operation reads; notes whether one is the texture.
bool ArgsValid(const D3DCAPS8& caps, DWORD op, DWORD a0, DWORD a1, DWORD a2, bool& readsTexture) {
    // readsTexture is only ever set, never cleared, so the colour and alpha checks of one stage
    // accumulate into the caller's flag.
    const ArgUse use = ArgsOf(op);
    const DWORD args[3] = {a0, a1, a2};
    const bool used[3] = {use.arg0, use.arg1, use.arg2};
    for (int i = 0; i < 3; ++i) {
        if (!used[i]) {
            continue;
        }
        if (!ArgValid(caps, args[i])) {
            return false;
        }
        readsTexture |= (args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
    }
    readsTexture |= ReadsTextureImplicitly(op);
    return true;
}

// The mip filter passes 0 for anisotropic, so an anisotropic mip filter always fails. D3DTEXF_NONE
// is accepted only where noneAllowed is set, which is the mip filter.
bool FilterValid(const D3DCAPS8& caps, DWORD filter, DWORD point, DWORD linear, DWORD anisotropic,
                 bool noneAllowed) {
    switch (filter) {
    case D3DTEXF_NONE:
        return noneAllowed;
    case D3DTEXF_POINT:
        return caps.TextureFilterCaps & point;
    case D3DTEXF_LINEAR:
        return caps.TextureFilterCaps & linear;
    case D3DTEXF_ANISOTROPIC:
        return anisotropic && (caps.TextureFilterCaps & anisotropic);
    default:
        return false;
    }
}

} // namespace

HRESULT ValidateStages(const D3DCAPS8& caps,
                       const DWORD stageStates[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT],
                       const bool textureBound[D3D_MAX_TEXTURE_STAGES], DWORD* passes) {
    // Zeroed first so that every failure path leaves 0 passes.
    if (passes) {
        *passes = 0;
    }
    DWORD textures = 0;
    for (DWORD stage = 0; stage < D3D_MAX_TEXTURE_STAGES; ++stage) {
        const DWORD* s = stageStates[stage];
        const DWORD colorOp = s[D3DTSS_COLOROP];
        // Later stages are ignored even if they are set. A disabled stage 0 validates with no
        // textures and one pass.
        if (colorOp == D3DTOP_DISABLE) {
            break;
        }
        // The stage index is checked against the blend-stage limit: with reduced caps (2), an
        // enabled third stage fails.
        if (stage >= caps.MaxTextureBlendStages) {
            return D3DERR_TOOMANYOPERATIONS;
        }
        if (!Supported(caps, colorOp)) {
            return D3DERR_UNSUPPORTEDCOLOROPERATION;
        }
        bool readsTexture = false;
        if (!ArgsValid(caps, colorOp, s[D3DTSS_COLORARG0], s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2],
                       readsTexture)) {
            return D3DERR_UNSUPPORTEDCOLORARG;
        }
        const DWORD alphaOp = s[D3DTSS_ALPHAOP];
        if (alphaOp != D3DTOP_DISABLE) {
            // A disabled alpha operation skips its argument checks. Colour-only operations are
            // refused here even when the caps list them.
            if (!Supported(caps, alphaOp) || ColourOnly(alphaOp)) {
                return D3DERR_UNSUPPORTEDALPHAOPERATION;
            }
            if (!ArgsValid(caps, alphaOp, s[D3DTSS_ALPHAARG0], s[D3DTSS_ALPHAARG1],
                           s[D3DTSS_ALPHAARG2], readsTexture)) {
                return D3DERR_UNSUPPORTEDALPHAARG;
            }
        }
        const DWORD result = s[D3DTSS_RESULTARG];
        // The result register must be CURRENT, or TEMP on caps that allow it.
        if (result != D3DTA_CURRENT && !(result == D3DTA_TEMP && ArgValid(caps, result))) {
            return D3DERR_UNSUPPORTEDCOLORARG;
        }
        // A stage counts as sampling if it reads its texture or has one bound, and only then are
        // its three filters checked.
        if (readsTexture || textureBound[stage]) {
            ++textures;
            if (!FilterValid(caps, s[D3DTSS_MAGFILTER], D3DPTFILTERCAPS_MAGFPOINT,
                             D3DPTFILTERCAPS_MAGFLINEAR, D3DPTFILTERCAPS_MAGFANISOTROPIC, false) ||
                !FilterValid(caps, s[D3DTSS_MINFILTER], D3DPTFILTERCAPS_MINFPOINT,
                             D3DPTFILTERCAPS_MINFLINEAR, D3DPTFILTERCAPS_MINFANISOTROPIC, false) ||
                !FilterValid(caps, s[D3DTSS_MIPFILTER], D3DPTFILTERCAPS_MIPFPOINT,
                             D3DPTFILTERCAPS_MIPFLINEAR, 0, true)) {
                return D3DERR_UNSUPPORTEDTEXTUREFILTER;
            }
        }
    }
    // Counted over enabled stages only; this is compared after the walk.
    if (textures > caps.MaxSimultaneousTextures) {
        return D3DERR_TOOMANYOPERATIONS;
    }
    if (passes) {
        *passes = 1;
    }
    return D3D_OK;
}

} // namespace host
