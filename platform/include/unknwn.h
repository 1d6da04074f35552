// The root COM interface that the Direct3D and DirectSound interfaces derive from.
#pragma once

#include "winerror.h"
#include "wintypes.h"

#define STDMETHOD(method) virtual HRESULT method
#define STDMETHOD_(type, method) virtual type method
#define PURE = 0
#define THIS_
#define THIS void

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObj) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects are destroyed through Release, never by delete from outside.
    virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

// Defines a GUID constant with external linkage once per program (inline variable).
#define VELMORA_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                       \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
