// Reference counting shared by the objects a device creates, with Direct3D 8
// semantics: AddRef and Release return the public count; an object the
// application holds keeps one reference on its device; an object the device
// has set (texture, stream, indices, render target) is kept alive by an
// internal binding that the public count does not show.
#pragma once

#include <wintypes.h>

struct IDirect3DDevice8;

namespace d3d8gl {

class Device;

class DeviceChild {
public:
    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;

    Device* owner() const { return m_device; }
    // GetDevice of every child: the owning device with a reference added.
    HRESULT deviceInterface(IDirect3DDevice8** device) const;
    ULONG addRef();
    ULONG release();
    ULONG publicCount() const { return m_refs; }
    // Internal references held by the device while the object is set.
    void bind() { ++m_binds; }
    void unbind();

protected:
    // Application objects start with one public reference (and one reference
    // on the device); device-owned objects (the back buffer, the automatic
    // depth surface) start at zero and are destroyed only by the device.
    enum class Ownership { Application, Device };
    DeviceChild(Device* device, Ownership ownership);
    virtual ~DeviceChild() = default;

private:
    friend class Device;
    Device* m_device;
    ULONG m_refs;
    ULONG m_binds = 0;
    Ownership m_ownership;
};

} // namespace d3d8gl
