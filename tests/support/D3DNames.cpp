/*
 * Turns Direct3D 8 enumeration values and HRESULTs into short names for logs, by linear search
 * through constant tables of value-name pairs, one table per enumeration. Token-pasting macros
 * build most tables, so those entries keep the constant's name without its prefix, while results
 * keep their full names. Unknown values fall back to a number: decimal for enumerations, eight hex
 * digits for results. IsColourRenderState picks out the render states whose values are colours.
 */
#include "tests/support/D3DNames.h"

#include <cstdio>

namespace testsupport {

namespace {

// A long long holds both the unsigned enumeration values and the signed HRESULTs without loss.
struct Entry {
    long long value;
    const char* name;
};

// Returns the name of the first entry equal to value, or its decimal text when none matches; for
// example, lookup(kPools, -1) gives "-1".
template <size_t N> std::string lookup(const Entry (&table)[N], long long value) {
    for (const Entry& e : table)
        if (e.value == value)
            return e.name;
    return std::to_string(value);
}

// RS(ZENABLE) expands to {D3DRS_ZENABLE, "ZENABLE"}: the pasted token gives the value and the
// stringized argument gives the name without its prefix.
#define RS(x)                                                                                      \
    { D3DRS_##x, #x }
// lookup scans from the start, so if a later entry repeated a value, that entry's name would never
// be returned.
const Entry kRenderStates[] = {
    RS(ZENABLE),
    RS(FILLMODE),
    RS(SHADEMODE),
    RS(LINEPATTERN),
    RS(ZWRITEENABLE),
    RS(ALPHATESTENABLE),
    RS(LASTPIXEL),
    RS(SRCBLEND),
    RS(DESTBLEND),
    RS(CULLMODE),
    RS(ZFUNC),
    RS(ALPHAREF),
    RS(ALPHAFUNC),
    RS(DITHERENABLE),
    RS(ALPHABLENDENABLE),
    RS(FOGENABLE),
    RS(SPECULARENABLE),
    RS(ZVISIBLE),
    RS(FOGCOLOR),
    RS(FOGTABLEMODE),
    RS(FOGSTART),
    RS(FOGEND),
    RS(FOGDENSITY),
    RS(EDGEANTIALIAS),
    RS(ZBIAS),
    RS(RANGEFOGENABLE),
    RS(STENCILENABLE),
    RS(STENCILFAIL),
    RS(STENCILZFAIL),
    RS(STENCILPASS),
    RS(STENCILFUNC),
    RS(STENCILREF),
    RS(STENCILMASK),
    RS(STENCILWRITEMASK),
    RS(TEXTUREFACTOR),
    RS(WRAP0),
    RS(WRAP1),
    RS(WRAP2),
    RS(WRAP3),
    RS(WRAP4),
    RS(WRAP5),
    RS(WRAP6),
    RS(WRAP7),
    RS(CLIPPING),
    RS(LIGHTING),
    RS(AMBIENT),
    RS(FOGVERTEXMODE),
    RS(COLORVERTEX),
    RS(LOCALVIEWER),
    RS(NORMALIZENORMALS),
    RS(DIFFUSEMATERIALSOURCE),
    RS(SPECULARMATERIALSOURCE),
    RS(AMBIENTMATERIALSOURCE),
    RS(EMISSIVEMATERIALSOURCE),
    RS(VERTEXBLEND),
    RS(CLIPPLANEENABLE),
    RS(SOFTWAREVERTEXPROCESSING),
    RS(POINTSIZE),
    RS(POINTSIZE_MIN),
    RS(POINTSPRITEENABLE),
    RS(POINTSCALEENABLE),
    RS(POINTSCALE_A),
    RS(POINTSCALE_B),
    RS(POINTSCALE_C),
    RS(MULTISAMPLEANTIALIAS),
    RS(MULTISAMPLEMASK),
    RS(PATCHEDGESTYLE),
    RS(PATCHSEGMENTS),
    RS(DEBUGMONITORTOKEN),
    RS(POINTSIZE_MAX),
    RS(INDEXEDVERTEXBLENDENABLE),
    RS(COLORWRITEENABLE),
    RS(TWEENFACTOR),
    RS(BLENDOP),
    RS(POSITIONORDER),
    RS(NORMALORDER),
};
#undef RS

#define TSS(x)                                                                                     \
    { D3DTSS_##x, #x }
const Entry kStageStates[] = {
    TSS(COLOROP),
    TSS(COLORARG1),
    TSS(COLORARG2),
    TSS(ALPHAOP),
    TSS(ALPHAARG1),
    TSS(ALPHAARG2),
    TSS(BUMPENVMAT00),
    TSS(BUMPENVMAT01),
    TSS(BUMPENVMAT10),
    TSS(BUMPENVMAT11),
    TSS(TEXCOORDINDEX),
    TSS(ADDRESSU),
    TSS(ADDRESSV),
    TSS(BORDERCOLOR),
    TSS(MAGFILTER),
    TSS(MINFILTER),
    TSS(MIPFILTER),
    TSS(MIPMAPLODBIAS),
    TSS(MAXMIPLEVEL),
    TSS(MAXANISOTROPY),
    TSS(BUMPENVLSCALE),
    TSS(BUMPENVLOFFSET),
    TSS(TEXTURETRANSFORMFLAGS),
    TSS(ADDRESSW),
    TSS(COLORARG0),
    TSS(ALPHAARG0),
    TSS(RESULTARG),
};
#undef TSS

const Entry kTransforms[] = {
    {D3DTS_VIEW, "VIEW"},         {D3DTS_PROJECTION, "PROJECTION"}, {D3DTS_TEXTURE0, "TEXTURE0"},
    {D3DTS_TEXTURE1, "TEXTURE1"}, {D3DTS_TEXTURE2, "TEXTURE2"},     {D3DTS_TEXTURE3, "TEXTURE3"},
    {D3DTS_TEXTURE4, "TEXTURE4"}, {D3DTS_TEXTURE5, "TEXTURE5"},     {D3DTS_TEXTURE6, "TEXTURE6"},
    {D3DTS_TEXTURE7, "TEXTURE7"}, {D3DTS_WORLD, "WORLD"},           {D3DTS_WORLD1, "WORLD1"},
    {D3DTS_WORLD2, "WORLD2"},     {D3DTS_WORLD3, "WORLD3"},
};

const Entry kPrimitives[] = {
    {D3DPT_POINTLIST, "POINTLIST"},         {D3DPT_LINELIST, "LINELIST"},
    {D3DPT_LINESTRIP, "LINESTRIP"},         {D3DPT_TRIANGLELIST, "TRIANGLELIST"},
    {D3DPT_TRIANGLESTRIP, "TRIANGLESTRIP"}, {D3DPT_TRIANGLEFAN, "TRIANGLEFAN"},
};

#define FMT(x)                                                                                     \
    { D3DFMT_##x, #x }
const Entry kFormats[] = {
    FMT(UNKNOWN),      FMT(R8G8B8),     FMT(A8R8G8B8), FMT(X8R8G8B8), FMT(R5G6B5),    FMT(X1R5G5B5),
    FMT(A1R5G5B5),     FMT(A4R4G4B4),   FMT(R3G3B2),   FMT(A8),       FMT(A8R3G3B2),  FMT(X4R4G4B4),
    FMT(A8P8),         FMT(P8),         FMT(L8),       FMT(A8L8),     FMT(A4L4),      FMT(V8U8),
    FMT(L6V5U5),       FMT(X8L8V8U8),   FMT(Q8W8V8U8), FMT(V16U16),   FMT(W11V11U10), FMT(UYVY),
    FMT(YUY2),         FMT(DXT1),       FMT(DXT2),     FMT(DXT3),     FMT(DXT4),      FMT(DXT5),
    FMT(D16_LOCKABLE), FMT(D32),        FMT(D15S1),    FMT(D24S8),    FMT(D16),       FMT(D24X8),
    FMT(D24X4S4),      FMT(VERTEXDATA), FMT(INDEX16),  FMT(INDEX32),
};
#undef FMT

const Entry kPools[] = {
    {D3DPOOL_DEFAULT, "DEFAULT"}, {D3DPOOL_MANAGED, "MANAGED"}, {D3DPOOL_SYSTEMMEM, "SYSTEMMEM"}};

// The cast sign-extends the negative HRESULTs, and the argument is stringized unexpanded, so names
// keep their prefix, as in "E_FAIL".
#define HR(x)                                                                                      \
    { (long long)(x), #x }
const Entry kResults[] = {
    HR(S_OK),
    HR(S_FALSE),
    HR(E_FAIL),
    HR(E_NOTIMPL),
    HR(E_NOINTERFACE),
    HR(E_POINTER),
    HR(E_OUTOFMEMORY),
    HR(E_INVALIDARG),
    HR(D3DERR_WRONGTEXTUREFORMAT),
    HR(D3DERR_UNSUPPORTEDCOLOROPERATION),
    HR(D3DERR_UNSUPPORTEDCOLORARG),
    HR(D3DERR_UNSUPPORTEDALPHAOPERATION),
    HR(D3DERR_UNSUPPORTEDALPHAARG),
    HR(D3DERR_TOOMANYOPERATIONS),
    HR(D3DERR_CONFLICTINGTEXTUREFILTER),
    HR(D3DERR_UNSUPPORTEDFACTORVALUE),
    HR(D3DERR_CONFLICTINGRENDERSTATE),
    HR(D3DERR_UNSUPPORTEDTEXTUREFILTER),
    HR(D3DERR_DRIVERINTERNALERROR),
    HR(D3DERR_NOTFOUND),
    HR(D3DERR_MOREDATA),
    HR(D3DERR_DEVICELOST),
    HR(D3DERR_DEVICENOTRESET),
    HR(D3DERR_NOTAVAILABLE),
    HR(D3DERR_OUTOFVIDEOMEMORY),
    HR(D3DERR_INVALIDDEVICE),
    HR(D3DERR_INVALIDCALL),
    HR(D3DERR_DRIVERINVALIDCALL),
};
#undef HR

} // namespace

// Each wrapper passes its enumeration to lookup, which widens it to long long for the comparison.
std::string RenderStateName(D3DRENDERSTATETYPE state) {
    return lookup(kRenderStates, state);
}
std::string StageStateName(D3DTEXTURESTAGESTATETYPE type) {
    return lookup(kStageStates, type);
}
std::string TransformName(D3DTRANSFORMSTATETYPE type) {
    return lookup(kTransforms, type);
}
std::string PrimitiveName(D3DPRIMITIVETYPE type) {
    return lookup(kPrimitives, type);
}
std::string FormatName(D3DFORMAT format) {
    return lookup(kFormats, format);
}
std::string PoolName(D3DPOOL pool) {
    return lookup(kPools, pool);
}
// Compares through an HRESULT cast of the stored value and falls back to hex rather than decimal;
// an unlisted hr of -1 gives "0xFFFFFFFF".
std::string ResultName(HRESULT hr) {
    for (const Entry& e : kResults)
        if (HRESULT(e.value) == hr)
            return e.name;
    // Sixteen bytes hold the 0x prefix, eight digits and the terminator with room to spare.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
    return text;
}

// Every other state, unknown values included, gives false.
bool IsColourRenderState(D3DRENDERSTATETYPE state) {
    return state == D3DRS_AMBIENT || state == D3DRS_TEXTUREFACTOR || state == D3DRS_FOGCOLOR;
}

} // namespace testsupport
