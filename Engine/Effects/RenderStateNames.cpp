/*
 * Builds a table that pairs text names with Direct3D 8 render state values, so a state can be
 * named in text rather than by its enum value.
 */
#include "Engine/Effects/StateNameTable.h"

#include <d3d8types.h>

const StateNameTable& RenderStateNames() {
    // A function-local static is built once, on first call, with initialisation the language makes
    // thread-safe; every caller gets the same table.
    static const StateNameTable table{
        {"ZEnable", D3DRS_ZENABLE},
        {"ZWriteEnable", D3DRS_ZWRITEENABLE},
        {"AlphaTestEnable", D3DRS_ALPHATESTENABLE},
        {"SrcBlend", D3DRS_SRCBLEND},
        {"DestBlend", D3DRS_DESTBLEND},
        {"CullMode", D3DRS_CULLMODE},
        {"ZFunc", D3DRS_ZFUNC},
        {"AlphaFunc", D3DRS_ALPHAFUNC},
        {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE},
        {"SpecularEnable", D3DRS_SPECULARENABLE},
        {"ZVisible", D3DRS_ZVISIBLE},
        {"Zbias", D3DRS_ZBIAS},
        {"RangeFogEnable", D3DRS_RANGEFOGENABLE},
        {"TextureFactor", D3DRS_TEXTUREFACTOR},
        {"Wrap0", D3DRS_WRAP0},
        {"Wrap1", D3DRS_WRAP1},
        {"Wrap2", D3DRS_WRAP2},
        {"Clipping", D3DRS_CLIPPING},
        {"Lighting", D3DRS_LIGHTING},
        {"Ambient", D3DRS_AMBIENT},
        {"BlendOp", D3DRS_BLENDOP},
    };
    return table;
}
