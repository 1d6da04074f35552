/*
 * Builds the texture-stage state names that Technique looks up after the render-state names have
 * failed to match.
 */
#include "Engine/Effects/StateNameTable.h"

#include <d3d8types.h>

const StateNameTable& StageStateNames() {
    // This is a function-local static, so the names are upper-cased once on the first call and the
    // same table serves every later call.
    static const StateNameTable table{
        {"ColorOp", D3DTSS_COLOROP},
        {"ColorArg1", D3DTSS_COLORARG1},
        {"ColorArg2", D3DTSS_COLORARG2},
        {"AlphaOp", D3DTSS_ALPHAOP},
        {"AlphaArg1", D3DTSS_ALPHAARG1},
        {"AlphaArg2", D3DTSS_ALPHAARG2},
        {"TexCoordIndex", D3DTSS_TEXCOORDINDEX},
        {"AddressU", D3DTSS_ADDRESSU},
        {"AddressV", D3DTSS_ADDRESSV},
        {"AddressW", D3DTSS_ADDRESSW},
        {"MagFilter", D3DTSS_MAGFILTER},
        {"MinFilter", D3DTSS_MINFILTER},
        {"MipFilter", D3DTSS_MIPFILTER},
        {"TextureTransformFlags", D3DTSS_TEXTURETRANSFORMFLAGS},
    };
    return table;
}
