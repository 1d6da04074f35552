// Names of the result codes the engine logs.
#include <d3dx8.h>

#include <algorithm>
#include <cstring>

namespace {

struct Name {
    HRESULT code;
    const char* text;
};

// Stringizing makes the text the spelling of the argument: NAME(E_FAIL) gives {E_FAIL, "E_FAIL"}.
#define NAME(code)                                                                                 \
    { code, #code }

const Name kNames[] = {
    NAME(S_OK),
    NAME(S_FALSE),
    NAME(E_FAIL),
    NAME(E_NOTIMPL),
    NAME(E_NOINTERFACE),
    NAME(E_POINTER),
    NAME(E_ABORT),
    NAME(E_UNEXPECTED),
    NAME(E_OUTOFMEMORY),
    NAME(E_INVALIDARG),
    NAME(E_ACCESSDENIED),
    NAME(E_HANDLE),
    NAME(D3DERR_WRONGTEXTUREFORMAT),
    NAME(D3DERR_UNSUPPORTEDCOLOROPERATION),
    NAME(D3DERR_UNSUPPORTEDCOLORARG),
    NAME(D3DERR_UNSUPPORTEDALPHAOPERATION),
    NAME(D3DERR_UNSUPPORTEDALPHAARG),
    NAME(D3DERR_TOOMANYOPERATIONS),
    NAME(D3DERR_CONFLICTINGTEXTUREFILTER),
    NAME(D3DERR_UNSUPPORTEDFACTORVALUE),
    NAME(D3DERR_CONFLICTINGRENDERSTATE),
    NAME(D3DERR_UNSUPPORTEDTEXTUREFILTER),
    NAME(D3DERR_CONFLICTINGTEXTUREPALETTE),
    NAME(D3DERR_DRIVERINTERNALERROR),
    NAME(D3DERR_NOTFOUND),
    NAME(D3DERR_MOREDATA),
    NAME(D3DERR_DEVICELOST),
    NAME(D3DERR_DEVICENOTRESET),
    NAME(D3DERR_NOTAVAILABLE),
    NAME(D3DERR_OUTOFVIDEOMEMORY),
    NAME(D3DERR_INVALIDDEVICE),
    NAME(D3DERR_INVALIDCALL),
    NAME(D3DERR_DRIVERINVALIDCALL),
    NAME(D3DXERR_CANNOTMODIFYINDEXBUFFER),
    NAME(D3DXERR_INVALIDMESH),
    NAME(D3DXERR_CANNOTATTRSORT),
    NAME(D3DXERR_SKINNINGNOTSUPPORTED),
    NAME(D3DXERR_TOOMANYINFLUENCES),
    NAME(D3DXERR_INVALIDDATA),
    NAME(D3DXERR_LOADEDMESHASNOBONES),
};

#undef NAME

} // namespace

HRESULT WINAPI D3DXGetErrorStringA(HRESULT hr, LPSTR pBuffer, UINT BufferLen) {
    if (!pBuffer || BufferLen == 0)
        return D3DERR_INVALIDCALL;
    const char* text = "Unknown error";
    // The loop does not stop at a match, so if two entries share a value, the later entry's text
    // wins.
    for (const Name& name : kNames)
        if (name.code == hr)
            text = name.text;
    // At most BufferLen - 1 characters are copied, leaving room for the terminator. "E_FAIL" with
    // BufferLen 4 gives "E_F", and BufferLen 1 gives an empty string.
    const size_t length = std::min<size_t>(std::strlen(text), BufferLen - 1);
    std::memcpy(pBuffer, text, length);
    pBuffer[length] = '\0';
    return S_OK;
}
