// IDirect3DVertexBuffer8 and IDirect3DIndexBuffer8: one implementation over
// BufferStorage, parameterised by the interface and its description record.
#pragma once

#include "BufferStorage.h"
#include "ComInterface.h"
#include "DeviceChild.h"

#include <d3d8.h>

namespace d3d8gl {

// One class serves both buffer kinds. QueryInterface answers Iid and IID_IDirect3DResource8, plus
// IUnknown through QueryFor.
template <typename Interface, typename Desc, D3DRESOURCETYPE Type, const GUID& Iid>
class BufferResource final : public Interface, public DeviceChild {
public:
    BufferResource(Device* device, const Desc& desc)
        : DeviceChild(device, Ownership::Application), m_storage(*device, desc.Size), m_desc(desc) {
    }

    BufferStorage& storage() { return m_storage; }
    const Desc& desc() const { return m_desc; }

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override {
        return QueryFor(this, riid, ppvObj, {Iid, IID_IDirect3DResource8});
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override { return deviceInterface(ppDevice); }
    // Priority is only stored and handed back; nothing else reads it. The return value is the
    // previous value.
    DWORD SetPriority(DWORD PriorityNew) override {
        const DWORD old = m_priority;
        m_priority = PriorityNew;
        return old;
    }
    DWORD GetPriority() override { return m_priority; }
    // Storage is already in OpenGL or mapped, so there is nothing to preload.
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return Type; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) override {
        return m_storage.lock(OffsetToLock, SizeToLock, ppbData, Flags);
    }
    HRESULT Unlock() override { return m_storage.unlock(); }
    HRESULT GetDesc(Desc* pDesc) override {
        if (!pDesc) {
            return D3DERR_INVALIDCALL;
        }
        *pDesc = m_desc;
        return D3D_OK;
    }

private:
    BufferStorage m_storage;
    Desc m_desc;
    DWORD m_priority = 0;
};

using VertexBuffer = BufferResource<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC,
                                    D3DRTYPE_VERTEXBUFFER, IID_IDirect3DVertexBuffer8>;
using IndexBuffer = BufferResource<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC, D3DRTYPE_INDEXBUFFER,
                                   IID_IDirect3DIndexBuffer8>;

// Any format other than D3DFMT_INDEX32 counts as 16-bit indices.
inline UINT IndexSize(const IndexBuffer& buffer) {
    return buffer.desc().Format == D3DFMT_INDEX32 ? 4 : 2;
}

} // namespace d3d8gl
