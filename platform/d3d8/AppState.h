// What the application has set on the device, kept apart from what has been
// sent to OpenGL. Each change marks the parts of the pipeline it affects.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <map>

namespace d3d8gl {

class TextureBase;

enum DirtyBits : uint32_t {
    kDirtyProgram = 1u << 0,    // something the generated shaders depend on
    kDirtyTransforms = 1u << 1, // matrices and viewport constants
    kDirtyLighting = 1u << 2,   // lights and ambient
    kDirtyFragment = 1u << 3,   // texture factor, alpha reference, fog constants
    kDirtyBlend = 1u << 4,
    kDirtyDepth = 1u << 5,
    kDirtyRaster = 1u << 6, // culling, fill mode, point size, depth bias
    kDirtyColorMask = 1u << 7,
    kDirtyViewport = 1u << 8,
    kDirtyTextures = 1u << 9,
    kDirtySamplers = 1u << 10,
    kDirtyVertexInput = 1u << 11, // stream, stride, FVF
    kDirtyMaterial = 1u << 12,
    kDirtyAll = 0xFFFFFFFFu,
};

struct LightSlot {
    D3DLIGHT8 light{};
    bool enabled = false;
};

struct AppState {
    DWORD renderStates[D3D_RENDERSTATE_COUNT] = {};
    DWORD stageStates[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT] = {};
    D3DMATRIX world{}, view{}, projection{};
    D3DMATRIX texture[D3D_MAX_TEXTURE_STAGES] = {};
    D3DVIEWPORT8 viewport{};
    D3DMATERIAL8 material{};
    std::map<DWORD, LightSlot> lights;
    TextureBase* textures[D3D_MAX_TEXTURE_STAGES] = {};
    IDirect3DVertexBuffer8* stream = nullptr; // the interface; the device keeps the binding
    UINT stride = 0;
    IDirect3DIndexBuffer8* indices = nullptr;
    UINT baseVertex = 0;
    DWORD fvf = 0;
};

// Direct3D 8's defaults for every render state, texture-stage state,
// transform, material and the full-target viewport.
void ResetAppState(AppState& state, bool autoDepth, UINT targetWidth, UINT targetHeight);

// Which parts of the pipeline a render state or stage state affects.
uint32_t RenderStateDirty(D3DRENDERSTATETYPE state);
uint32_t StageStateDirty(D3DTEXTURESTAGESTATETYPE state);

// A float state's value as the DWORD Direct3D stores, and back.
DWORD FloatBits(float value);
float BitsFloat(DWORD bits);

// D3DLIGHT8 a LightEnable on a never-set index creates: white directional
// light along +z.
D3DLIGHT8 DefaultLight();

} // namespace d3d8gl
