// IDirect3DDevice8 over OpenGL 4.5. The application's state (AppState) is kept
// apart from what has been sent to OpenGL (GlStateCache); a draw translates
// only what changed since the previous one. Frames render into an off-screen
// back buffer that Present shows through the gamma ramp.
#pragma once

#include "AppState.h"
#include "Buffers.h"
#include "FixedFunctionKeys.h"
#include "FlushThrottle.h"
#include "FramebufferCache.h"
#include "GlApi.h"
#include "GlStateCache.h"
#include "ProgramCache.h"
#include "SamplerCache.h"

#include <d3d8.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d8gl {

class Direct3D8;
class Presenter;
class StreamingBuffer;
class Surface;
class TextureBase;
struct FvfLayout;

class Device final : public IDirect3DDevice8 {
public:
    // hFocusWindow (or the parameters' device window) is an SDL_Window* made
    // with SDL_WINDOW_OPENGL; the device makes its OpenGL context on it.
    static HRESULT Create(Direct3D8* d3d, HWND hFocusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device);

    // Services for the objects the device creates.
    void makeCurrent();
    const D3DCAPS8& caps() const { return m_caps; }
    void trackTextureMemory(int64_t delta) { m_textureMemory += delta; }
    void deleteGlTexture(GLuint texture);
    void deleteGlBuffer(GLuint buffer);
    void deleteGlRenderbuffer(GLuint renderbuffer);
    void forgetSurface(const Surface* surface);
    // Number of distinct fixed-function programs built so far.
    size_t programCount() const { return m_programs.size(); }
    const ProgramCache& programs() const { return m_programs; }
    // How vertex and index buffers keep their bytes: a software renderer
    // reads them during the draw call, so locks may write into its memory.
    BufferStorage::Mode bufferMode() const { return m_bufferMode; }
    void setBufferMode(BufferStorage::Mode mode) { m_bufferMode = mode; } // for tests
    // Counts of the work the device hands to OpenGL, for tests and benchmarks.
    struct Stats {
        uint64_t uniformUploads = 0; // uniform block slices written
        size_t samplerObjects = 0;   // distinct sampler objects made
        size_t vertexArrays = 0;     // vertex array objects, one per vertex format
        bool flushesBounded = false; // batches wait for the renderer (software)
        size_t batchesQueued = 0;    // flushed batches not yet waited for
    };
    Stats stats() const;
    // What Present shows in the window now: the back buffer scaled to the
    // window through the gamma ramp, as RGBA rows, top row first.
    bool renderPresentedFrame(UINT& width, UINT& height, std::vector<uint8_t>& rgba);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    // IDirect3DDevice8
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D8** ppD3D8) override;
    HRESULT GetDeviceCaps(D3DCAPS8* pCaps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* pMode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot,
                                IDirect3DSurface8* pCursorBitmap) override;
    void SetCursorPosition(int X, int Y, DWORD Flags) override;
    BOOL ShowCursor(BOOL bShow) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface8** ppBackBuffer) override;
    void SetGammaRamp(DWORD Flags, const D3DGAMMARAMP* pRamp) override;
    void GetGammaRamp(D3DGAMMARAMP* pRamp) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                          D3DPOOL Pool, IDirect3DTexture8** ppTexture) override;
    HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DCubeTexture8** ppCubeTexture) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer8** ppVertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer8** ppIndexBuffer) override;
    HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                               D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                               IDirect3DSurface8** ppSurface) override;
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                      D3DMULTISAMPLE_TYPE MultiSample,
                                      IDirect3DSurface8** ppSurface) override;
    HRESULT CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format,
                               IDirect3DSurface8** ppSurface) override;
    HRESULT CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray, UINT cRects,
                      IDirect3DSurface8* pDestinationSurface,
                      const POINT* pDestPointsArray) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* pSourceTexture,
                          IDirect3DBaseTexture8* pDestinationTexture) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* pRenderTarget,
                            IDirect3DSurface8* pNewZStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** ppRenderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL8* pMaterial) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT8* pLight) override;
    HRESULT GetLight(DWORD Index, D3DLIGHT8* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                 DWORD* pValue) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT ValidateDevice(DWORD* pNumPasses) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                          UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex, UINT NumVertices,
                                 UINT startIndex, UINT primCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                            const void* pVertexStreamZeroData,
                            UINT VertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                   UINT NumVertexIndices, UINT PrimitiveCount,
                                   const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData,
                                   UINT VertexStreamZeroStride) override;
    HRESULT SetVertexShader(DWORD Handle) override;
    HRESULT GetVertexShader(DWORD* pHandle) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) override;

private:
    Device(Direct3D8* d3d, SDL_Window* window, SDL_GLContext context, HWND focus, DWORD behavior);
    ~Device() override;

    // Creation and Reset: the implicit back buffer and depth surface.
    HRESULT createSwapChain(D3DPRESENT_PARAMETERS& parameters);
    void destroySwapChain();
    void useTargets(Surface* color, Surface* depth);
    // After the presenter drew: its sampler bindings undone, its state marked.
    void restoreAfterPresenter();

    // Draw preparation: sends what changed and picks the program. False when
    // nothing can be drawn (no render target framebuffer, no program).
    bool prepareDraw(const FvfLayout& fvf);
    void sendBlend();
    void sendDepth();
    void sendRaster();
    void sendSamplers();
    void bindSampler(int unit, GLuint sampler);
    template <typename Block> void sendBlock(unsigned binding, const Block& block);
    void sendTextures();
    bool sendProgram(const FvfLayout& fvf);
    void sendUniforms();
    HRESULT drawArrays(D3DPRIMITIVETYPE type, UINT start, UINT count);
    void afterDraw();
    // After the UP draws Direct3D 8 leaves stream 0 and the indices unset.
    void dropUserStreams();

    ULONG m_refs = 1;
    Direct3D8* m_d3d;
    SDL_Window* m_window;
    SDL_GLContext m_context;
    D3DDEVICE_CREATION_PARAMETERS m_creation{};
    D3DPRESENT_PARAMETERS m_present{};
    D3DCAPS8 m_caps{};
    int64_t m_textureMemory = 0;

    AppState m_state;
    uint32_t m_dirty = kDirtyAll;
    uint8_t m_samplerStages = 0xFF; // stages whose sampler states changed
    TextureKind m_textureKinds[D3D_MAX_TEXTURE_STAGES] = {};
    ProgramKey m_programKey{};

    Surface* m_backBuffer = nullptr;
    Surface* m_autoDepth = nullptr;
    Surface* m_renderTarget = nullptr;
    Surface* m_depthStencil = nullptr;
    GLuint m_framebuffer = 0;
    bool m_inScene = false;

    D3DGAMMARAMP m_ramp{};
    bool m_rampDirty = true;
    SDL_Cursor* m_cursor = nullptr;
    bool m_cursorVisible = false;

    GlStateCache m_gl;
    ProgramCache m_programs;
    FramebufferCache m_framebuffers;
    std::unique_ptr<Presenter> m_presenter;
    std::unique_ptr<StreamingBuffer> m_streaming;
    std::unique_ptr<StreamingBuffer> m_uniformRing;
    size_t m_uniformAlignment = 16;
    SamplerCache m_samplers;
    GLuint m_boundSamplers[D3D_MAX_TEXTURE_STAGES] = {};
    Stats m_stats;
    unsigned m_drawsSinceFlush = 0;
    FlushThrottle m_flushes;
    BufferStorage::Mode m_bufferMode = BufferStorage::Mode::CpuCopy;
};

} // namespace d3d8gl
