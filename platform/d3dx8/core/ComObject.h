// Reference counting for the D3DX objects: created with one reference,
// destroyed when the last one is released.
#pragma once

#include <unknwn.h>

namespace d3dx {

template <typename Interface> class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppvObj) override {
        if (ppvObj)
            *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    // Virtual here: the system's IUnknown has no virtual destructor.
    virtual ~ComObject() = default;

private:
    ULONG references_ = 1;
};

} // namespace d3dx
