#include "DeviceChild.h"

#include "Device.h"

namespace d3d8gl {

DeviceChild::DeviceChild(Device* device, Ownership ownership)
    : m_device(device), m_refs(ownership == Ownership::Application ? 1 : 0),
      m_ownership(ownership) {
    if (m_refs) {
        m_device->AddRef();
    }
}

HRESULT DeviceChild::deviceInterface(IDirect3DDevice8** device) const {
    if (!device) {
        return D3DERR_INVALIDCALL;
    }
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

ULONG DeviceChild::addRef() {
    if (m_refs++ == 0) {
        m_device->AddRef();
    }
    return m_refs;
}

ULONG DeviceChild::release() {
    if (m_refs == 0) {
        return 0;
    }
    if (--m_refs > 0) {
        return m_refs;
    }
    // Nothing of this object may be touched after the device reference goes:
    // releasing the device can destroy it, and with it this object.
    Device* device = m_device;
    if (m_binds == 0 && m_ownership == Ownership::Application) {
        delete this;
    }
    device->Release();
    return 0;
}

void DeviceChild::unbind() {
    if (m_binds > 0 && --m_binds == 0 && m_refs == 0 && m_ownership == Ownership::Application) {
        delete this;
    }
}

} // namespace d3d8gl
