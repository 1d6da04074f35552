// QueryInterface for the device's objects: each answers the identifiers of the
// interfaces it implements (and IUnknown) with itself, adding a reference.
#pragma once

#include <unknwn.h>

#include <initializer_list>

namespace d3d8gl {

inline constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

template <typename Self>
HRESULT QueryFor(Self* self, REFIID riid, void** out, std::initializer_list<GUID> iids) {
    if (!out) {
        return E_POINTER;
    }
    bool known = riid == kIidUnknown;
    for (const GUID& iid : iids) {
        known = known || riid == iid;
    }
    if (!known) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    self->AddRef();
    *out = self;
    return S_OK;
}

} // namespace d3d8gl
