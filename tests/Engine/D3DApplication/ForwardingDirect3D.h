// A Direct3D object that answers through another one but fails CreateDevice
// with a chosen code.
#pragma once

#include <d3d8.h>

// Every adapter query goes straight to the inner object, so enumeration sees the inner adapters.
// CreateDevice never makes a device. It clears the out pointer and returns the code given at
// construction, which lets a test drive each CreateDevice failure path.
class ForwardingDirect3D final : public IDirect3D8 {
public:
    // Takes over the caller's reference to inner, released with this object.
    ForwardingDirect3D(IDirect3D8* inner, HRESULT createDeviceResult)
        : m_pInner(inner), m_CreateDeviceResult(createDeviceResult) {}

    // This always fails, so the object never hands itself out as another interface.
    HRESULT QueryInterface(REFIID, void** ppvObj) override {
        if (ppvObj != nullptr) {
            *ppvObj = nullptr;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_References; }
    // The count is read into left before any delete, so nothing touches the object after it is
    // gone. The last Release destroys it, and with it the inner reference.
    ULONG Release() override {
        const ULONG left = --m_References;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    UINT GetAdapterCount() override { return m_pInner->GetAdapterCount(); }
    HRESULT GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER8* p) override {
        return m_pInner->GetAdapterIdentifier(a, f, p);
    }
    UINT GetAdapterModeCount(UINT a) override { return m_pInner->GetAdapterModeCount(a); }
    HRESULT EnumAdapterModes(UINT a, UINT m, D3DDISPLAYMODE* p) override {
        return m_pInner->EnumAdapterModes(a, m, p);
    }
    HRESULT GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* p) override {
        return m_pInner->GetAdapterDisplayMode(a, p);
    }
    HRESULT CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT d, D3DFORMAT b, BOOL w) override {
        return m_pInner->CheckDeviceType(a, t, d, b, w);
    }
    HRESULT CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD u, D3DRESOURCETYPE r,
                              D3DFORMAT f) override {
        return m_pInner->CheckDeviceFormat(a, t, af, u, r, f);
    }
    HRESULT CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w,
                                       D3DMULTISAMPLE_TYPE m) override {
        return m_pInner->CheckDeviceMultiSampleType(a, t, f, w, m);
    }
    HRESULT CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT rt,
                                   D3DFORMAT ds) override {
        return m_pInner->CheckDepthStencilMatch(a, t, af, rt, ds);
    }
    HRESULT GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS8* p) override {
        return m_pInner->GetDeviceCaps(a, t, p);
    }
    HMONITOR GetAdapterMonitor(UINT a) override { return m_pInner->GetAdapterMonitor(a); }
    // All arguments are ignored. A caller that checks the pointer rather than the result still
    // sees no device.
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                         IDirect3DDevice8** ppDevice) override {
        if (ppDevice != nullptr) {
            *ppDevice = nullptr;
        }
        return m_CreateDeviceResult;
    }

private:
    // The destructor is private, so only Release can end the object. It must therefore be created
    // with new.
    ~ForwardingDirect3D() override { m_pInner->Release(); }

    IDirect3D8* m_pInner;
    HRESULT m_CreateDeviceResult;
    // The count starts at one, for the reference the creator holds after new.
    ULONG m_References = 1;
};
