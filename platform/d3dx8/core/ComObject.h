// Reference counting for the D3DX objects: created with one reference,
// destroyed when the last one is released.
#pragma once

#include <unknwn.h>

namespace d3dx {

template <typename Interface> class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID, void** ppvObj) override {
        if (ppvObj)
            *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    ULONG references_ = 1;
};

} // namespace d3dx
