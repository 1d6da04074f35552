// The state-setting methods of the device: they record what the application
// set and mark what the next draw must send.
#include "Device.h"

#include "Fvf.h"
#include "MatrixMath.h"
#include "Surface.h"
#include "TextureBase.h"

#include <host/caps_validation.h>

#include <cstring>

namespace d3d8gl {
namespace {

// Maps a transform state to its matrix in the recorded state; any other state, including world
// matrices 1 to 255, yields null.
D3DMATRIX* TransformSlot(AppState& s, D3DTRANSFORMSTATETYPE state) {
    if (state == D3DTS_VIEW)
        return &s.view;
    if (state == D3DTS_PROJECTION)
        return &s.projection;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return &s.texture[state - D3DTS_TEXTURE0];
    if (state == D3DTS_WORLD)
        return &s.world;
    return nullptr;
}

// Replaces a binding the device holds on an object that may be destroyed by it.
template <typename T> void Rebind(T*& slot, T* object) {
    // Binding the new object before unbinding the old keeps an object that is both old and new
    // from being released in between, and the slot is moved off the old object before its unbind.
    if (object)
        object->bind();
    T* old = slot;
    slot = object;
    if (old)
        old->unbind();
}

} // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    D3DMATRIX* slot = TransformSlot(m_state, State);
    if (!pMatrix) {
        return D3DERR_INVALIDCALL;
    }
    // For example, D3DTS_WORLDMATRIX(1) returns D3D_OK but stores nothing, so GetTransform on it
    // afterwards fails.
    if (!slot) {
        // Vertex-blend matrices beyond the world matrix are not emulated.
        return (State >= D3DTS_WORLDMATRIX(1) && State <= D3DTS_WORLDMATRIX(255))
                   ? D3D_OK
                   : D3DERR_INVALIDCALL;
    }
    // Setting an identical matrix changes nothing, so redundant calls do not make the next draw
    // resend transforms.
    if (std::memcmp(slot, pMatrix, sizeof *slot) == 0) {
        return D3D_OK;
    }
    *slot = *pMatrix;
    m_dirty |= kDirtyTransforms;
    if (State == D3DTS_VIEW) {
        m_dirty |= kDirtyLighting; // lights are sent in camera space
    }
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    D3DMATRIX* slot = TransformSlot(m_state, State);
    if (!pMatrix || !slot) {
        return D3DERR_INVALIDCALL;
    }
    *pMatrix = *slot;
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    D3DMATRIX* slot = TransformSlot(m_state, State);
    if (!pMatrix || !slot) {
        return D3DERR_INVALIDCALL;
    }
    // Multiply receives pMatrix first and the current matrix second; the result goes through
    // SetTransform, so its equality check and dirty marking apply too.
    const D3DMATRIX product = Multiply(*pMatrix, *slot);
    return SetTransform(State, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* pViewport) {
    if (!pViewport || !m_renderTarget) {
        return D3DERR_INVALIDCALL;
    }
    const D3DVIEWPORT8& v = *pViewport;
    // The viewport must lie inside the current render target, with MinZ not below 0 and MaxZ not
    // above 1. For example, on a 640x480 target X 600 with Width 40 passes, while Width 41 fails.
    if (v.Width == 0 || v.Height == 0 || v.X + v.Width > m_renderTarget->width() ||
        v.Y + v.Height > m_renderTarget->height() || v.MinZ < 0.0f || v.MaxZ > 1.0f) {
        return D3DERR_INVALIDCALL;
    }
    if (std::memcmp(&m_state.viewport, &v, sizeof v) != 0) {
        m_state.viewport = v;
        // A viewport change also marks transforms, so the next draw resends both.
        m_dirty |= kDirtyViewport | kDirtyTransforms;
    }
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* pViewport) {
    if (!pViewport) {
        return D3DERR_INVALIDCALL;
    }
    *pViewport = m_state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* pMaterial) {
    if (!pMaterial) {
        return D3DERR_INVALIDCALL;
    }
    // Byte comparison means only an exactly identical material skips marking.
    if (std::memcmp(&m_state.material, pMaterial, sizeof *pMaterial) != 0) {
        m_state.material = *pMaterial;
        m_dirty |= kDirtyMaterial;
    }
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* pMaterial) {
    if (!pMaterial) {
        return D3DERR_INVALIDCALL;
    }
    *pMaterial = m_state.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD Index, const D3DLIGHT8* pLight) {
    // Only point, spot and directional types pass, and a negative range fails for every type
    // except directional.
    if (!pLight || pLight->Type < D3DLIGHT_POINT || pLight->Type > D3DLIGHT_DIRECTIONAL ||
        (pLight->Type != D3DLIGHT_DIRECTIONAL && pLight->Range < 0.0f)) {
        return D3DERR_INVALIDCALL;
    }
    // operator[] creates a slot for an index never seen, so setting a light makes it visible to
    // GetLight even before LightEnable.
    LightSlot& slot = m_state.lights[Index];
    if (std::memcmp(&slot.light, pLight, sizeof *pLight) == 0) {
        return D3D_OK;
    }
    // Only enabled lights reach the shaders, and only their types pick the program.
    if (slot.enabled) {
        // For example, turning an enabled spot light into a point light marks lighting and the
        // program, changing only its colour marks lighting alone, and any change to a disabled
        // light marks nothing.
        m_dirty |= kDirtyLighting | (slot.light.Type != pLight->Type ? uint32_t(kDirtyProgram) : 0u);
    }
    slot.light = *pLight;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD Index, D3DLIGHT8* pLight) {
    // Indices never passed to SetLight or LightEnable fail here.
    auto found = m_state.lights.find(Index);
    if (!pLight || found == m_state.lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *pLight = found->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD Index, BOOL Enable) {
    auto found = m_state.lights.find(Index);
    if (found == m_state.lights.end()) {
        // Enabling an index never set creates it with DefaultLight() and disabled, so the check
        // below then switches it on.
        found = m_state.lights.emplace(Index, LightSlot{DefaultLight(), false}).first;
    }
    // bool(Enable) treats every nonzero BOOL as true, so TRUE and 2 count as the same state and
    // mark nothing when repeated.
    if (found->second.enabled != bool(Enable)) {
        found->second.enabled = Enable != FALSE;
        m_dirty |= kDirtyLighting | kDirtyProgram;
    }
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD Index, BOOL* pEnable) {
    auto found = m_state.lights.find(Index);
    if (!pEnable || found == m_state.lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *pEnable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    // State indexes renderStates directly, so values at or past D3D_RENDERSTATE_COUNT are refused;
    // RenderStateDirty chooses which parts of the draw state a change marks.
    if (State >= D3D_RENDERSTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    if (m_state.renderStates[State] != Value) {
        m_state.renderStates[State] = Value;
        m_dirty |= RenderStateDirty(State);
    }
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (!pValue || State >= D3D_RENDERSTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.renderStates[State];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture) {
    if (!ppTexture || Stage >= D3D_MAX_TEXTURE_STAGES) {
        return D3DERR_INVALIDCALL;
    }
    TextureBase* texture = m_state.textures[Stage];
    *ppTexture = texture ? texture->asBaseTexture() : nullptr;
    // The returned interface carries an added reference that the caller must release; an empty
    // stage yields null with D3D_OK.
    if (*ppTexture) {
        (*ppTexture)->AddRef();
    }
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) {
    if (Stage >= D3D_MAX_TEXTURE_STAGES) {
        return D3DERR_INVALIDCALL;
    }
    // Interfaces from other implementations fail the cast and are refused, while a null texture
    // clears the stage.
    auto* texture = dynamic_cast<TextureBase*>(pTexture);
    if (pTexture && !texture) {
        return D3DERR_INVALIDCALL;
    }
    if (texture != m_state.textures[Stage]) {
        Rebind(m_state.textures[Stage], texture);
        m_dirty |= kDirtyTextures;
    }
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
    if (!pValue || Stage >= D3D_MAX_TEXTURE_STAGES || Type >= D3D_TEXTURESTAGESTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.stageStates[Stage][Type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    if (Stage >= D3D_MAX_TEXTURE_STAGES || Type >= D3D_TEXTURESTAGESTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    if (m_state.stageStates[Stage][Type] != Value) {
        m_state.stageStates[Stage][Type] = Value;
        // StageStateDirty chooses the bits for this state; sampler changes also record their stage
        // in m_samplerStages, for example stage 3 sets bit 0x08.
        const uint32_t dirty = StageStateDirty(Type);
        m_dirty |= dirty;
        if (dirty & kDirtySamplers) {
            m_samplerStages |= uint8_t(1u << Stage);
        }
    }
    return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* pNumPasses) {
    // Only whether each stage has a texture is passed on, together with caps and stage states;
    // host::ValidateStages produces the result and the pass count.
    bool bound[D3D_MAX_TEXTURE_STAGES];
    for (int i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
        bound[i] = m_state.textures[i] != nullptr;
    }
    return host::ValidateStages(m_caps, m_state.stageStates, bound, pNumPasses);
}

HRESULT Device::SetVertexShader(DWORD Handle) {
    FvfLayout layout;
    // Only handles that ParseFvf accepts are stored; the parsed layout itself is discarded here.
    if (!ParseFvf(Handle, layout)) {
        return D3DERR_INVALIDCALL;
    }
    if (m_state.fvf != Handle) {
        m_state.fvf = Handle;
        m_dirty |= kDirtyVertexInput | kDirtyProgram;
    }
    return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* pHandle) {
    if (!pHandle) {
        return D3DERR_INVALIDCALL;
    }
    *pHandle = m_state.fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData,
                                UINT Stride) {
    auto* buffer = dynamic_cast<VertexBuffer*>(pStreamData);
    if (StreamNumber >= m_caps.MaxStreams || (pStreamData && !buffer)) {
        return D3DERR_INVALIDCALL;
    }
    // Rebind updates the local copy, so the stored pointer is written back on the next line.
    auto* current = static_cast<VertexBuffer*>(m_state.stream);
    if (buffer != current) {
        Rebind(current, buffer);
        m_state.stream = buffer;
    }
    // Stride and the vertex-input flag are updated even when the buffer is unchanged.
    m_state.stride = Stride;
    m_dirty |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData,
                                UINT* pStride) {
    if (!ppStreamData || !pStride || StreamNumber >= m_caps.MaxStreams) {
        return D3DERR_INVALIDCALL;
    }
    *ppStreamData = m_state.stream;
    if (m_state.stream) {
        m_state.stream->AddRef();
    }
    *pStride = m_state.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) {
    auto* buffer = dynamic_cast<IndexBuffer*>(pIndexData);
    if (pIndexData && !buffer) {
        return D3DERR_INVALIDCALL;
    }
    auto* current = static_cast<IndexBuffer*>(m_state.indices);
    if (buffer != current) {
        Rebind(current, buffer);
        m_state.indices = buffer;
    }
    // No dirty bit is set here for the index buffer or the base vertex.
    m_state.baseVertex = BaseVertexIndex;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) {
    if (!ppIndexData || !pBaseVertexIndex) {
        return D3DERR_INVALIDCALL;
    }
    *ppIndexData = m_state.indices;
    if (m_state.indices) {
        m_state.indices->AddRef();
    }
    *pBaseVertexIndex = m_state.baseVertex;
    return D3D_OK;
}

} // namespace d3d8gl
