/*
 * Implements IDirect3DDevice8 on an SDL window with an OpenGL core context. Create fills in
 * windowed defaults and validates the presentation parameters, then makes the context, the Device,
 * and a swap chain: a back-buffer surface and an optional depth surface bound through useTargets.
 * Application state lives in m_state, with m_dirty naming what the next draw must resend;
 * swap-chain creation and the presenter set those bits. Present draws the back buffer through the
 * presenter to the window. The destructor unbinds resources and frees GL objects before deleting
 * the context last.
 */
#include "Device.h"

#include "AdapterInfo.h"
#include "ComInterface.h"
#include "Direct3D8.h"
#include "DisplayModes.h"
#include "GlContext.h"
#include "PixelFormat.h"
#include "Presenter.h"
#include "StreamingBuffer.h"
#include "Surface.h"
#include "TextureBase.h"
#include "UniformBlocks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace d3d8gl {
namespace {

bool BackBufferFormatUsable(D3DFORMAT format) {
    // The format must be known and must have an internal format usable as a render target.
    const PixelFormatInfo* info = FindPixelFormat(format);
    return info && info->renderTargetInternal;
}

} // namespace

HRESULT Device::Create(Direct3D8* d3d, HWND hFocusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device) {
    // The device window wins over the focus window. The HWND here is an SDL_Window pointer.
    HWND hwnd = parameters.hDeviceWindow ? parameters.hDeviceWindow : hFocusWindow;
    auto* window = reinterpret_cast<SDL_Window*>(hwnd);
    // A BackBufferCount of 0 passes here and is normalised to 1 below.
    if (!window || parameters.BackBufferCount > 1 ||
        parameters.MultiSampleType != D3DMULTISAMPLE_NONE) {
        return D3DERR_INVALIDCALL;
    }
    if (parameters.Windowed) {
        // Windowed zero sizes take the window's size, at least 1, so a 0x0 window gives a 1x1 back
        // buffer. An unknown format takes the desktop's.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = UINT(std::max(w, 1));
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = UINT(std::max(h, 1));
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN) {
            parameters.BackBufferFormat = DesktopMode().Format;
        }
    }
    // Full-screen parameters get no defaults, so zero sizes are rejected here.
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0 ||
        !BackBufferFormatUsable(parameters.BackBufferFormat) ||
        (parameters.EnableAutoDepthStencil &&
         DepthInternalFormat(parameters.AutoDepthStencilFormat) == 0)) {
        return D3DERR_INVALIDCALL;
    }
    // Written into the caller's parameters, so the application sees the normalised count.
    parameters.BackBufferCount = 1;

    std::string error;
    SDL_GLContext context = CreateCoreContext(window, error);
    if (!context) {
        std::fprintf(stderr, "d3d8: cannot create the device: %s\n", error.c_str());
        return D3DERR_NOTAVAILABLE;
    }
    // Nothing is written to *device until the swap chain and presenter both succeed.
    auto* created = new Device(d3d, window, context, hFocusWindow, behaviorFlags);
    const HRESULT hr = created->createSwapChain(parameters);
    // The half-built device is released. The swap-chain error is returned, or D3DERR_NOTAVAILABLE
    // when only the presenter failed.
    if (FAILED(hr) || !created->m_presenter->valid()) {
        created->Release();
        return FAILED(hr) ? hr : D3DERR_NOTAVAILABLE;
    }
    *device = created;
    return D3D_OK;
}

Device::Device(Direct3D8* d3d, SDL_Window* window, SDL_GLContext context, HWND focus,
               DWORD behavior)
    : m_d3d(d3d), m_window(window), m_context(context), m_caps(d3d->caps()) {
    // Balanced by the Release at the end of the destructor.
    m_d3d->AddRef();
    m_creation = D3DDEVICE_CREATION_PARAMETERS{0, D3DDEVTYPE_HAL, focus, behavior};
    for (int i = 0; i < 256; ++i) {
        // An identity ramp: i * 257 maps 0..255 onto 0..65535, with 255 * 257 = 65535.
        m_ramp.red[i] = m_ramp.green[i] = m_ramp.blue[i] = WORD(i * 257);
    }
    // Direct3D's conventions: clip depth 0..1, row 0 of every target at the
    // top, clockwise triangles in front, flat shading from the first vertex.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Byte alignment lets rows of any width be read and written without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint alignment = 16;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // At least 16: a driver reporting 256 gives 256, and one reporting 4 gives 16. This also
    // aligns allocations in the 1 MiB uniform ring.
    m_uniformAlignment = size_t(std::max(alignment, 16));
    m_uniformRing = std::make_unique<StreamingBuffer>(size_t(1) << 20, m_uniformAlignment);
    m_presenter = std::make_unique<Presenter>();
    // The show passes about 20 KB of vertices a frame from its own memory, so
    // this ring is refilled every dozen frames or so; a software renderer
    // keeps it in this process's memory.
    m_streaming = std::make_unique<StreamingBuffer>(size_t(256) << 10, 16);
    if (!CurrentRendererIsAccelerated()) {
        // A software rasterizer holds the draws it has not drawn yet in our
        // memory: one batch may wait while another is drawn.
        if (!std::getenv("VELMORA_UNBOUNDED_FLUSHES")) {
            m_flushes.bound(1);
        }
        // New BufferStorage objects then take the mapped path, which avoids a second copy of every
        // buffer.
        m_bufferMode = BufferStorage::Mode::Mapped;
    }
    if (!std::getenv("VELMORA_NO_PROGRAM_CACHE")) {
        const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // The driver string joins vendor, renderer and version with newlines; any null string
        // becomes empty.
        std::string driver = std::string(vendor ? vendor : "") + "\n" +
                             (renderer ? renderer : "") + "\n" + (version ? version : "");
        auto disk = std::make_unique<ProgramBinaryCache>(DefaultProgramCachePath(),
                                                         std::move(driver));
        disk->load();
        m_programs.useDiskCache(std::move(disk));
    }
}

Device::~Device() {
    // Made current first, because everything below deletes GL objects.
    makeCurrent();
    // Bound textures and buffers are unbound so that they no longer count the device's bindings,
    // and the pointers are cleared.
    for (TextureBase*& texture : m_state.textures) {
        if (texture)
            texture->unbind();
        texture = nullptr;
    }
    if (auto* stream = static_cast<VertexBuffer*>(m_state.stream))
        stream->unbind();
    if (auto* indices = static_cast<IndexBuffer*>(m_state.indices))
        indices->unbind();
    m_state.stream = nullptr;
    m_state.indices = nullptr;
    if (m_cursor)
        SDL_FreeCursor(m_cursor);
    // Swap-chain surfaces go before the framebuffer cache is cleared. Programs are saved to disk
    // before they are cleared, and the context is deleted only after every GL deletion.
    destroySwapChain();
    m_framebuffers.clear(m_gl);
    m_programs.saveDiskCache();
    m_programs.clear();
    m_presenter.reset();
    m_streaming.reset();
    m_uniformRing.reset();
    m_gl.deleteVertexArrays();
    m_samplers.clear();
    m_flushes.forget();
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    m_d3d->Release();
}

HRESULT Device::createSwapChain(D3DPRESENT_PARAMETERS& parameters) {
    // Kept for GetDisplayMode and the vsync choice below.
    m_present = parameters;
    const UINT width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
    m_backBuffer = new Surface(this, true, Surface::Kind::Color, parameters.BackBufferFormat, width,
                               height, true);
    if (parameters.EnableAutoDepthStencil) {
        m_autoDepth = new Surface(this, true, Surface::Kind::Depth,
                                  parameters.AutoDepthStencilFormat, width, height, false);
    }
    // On failure the surfaces stay in the members, where destroySwapChain or the destructor
    // deletes them.
    if (!m_backBuffer->valid() || (m_autoDepth && !m_autoDepth->valid())) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    useTargets(m_backBuffer, m_autoDepth);
    // Every render state returns to its default, and all state is marked for resending; 0xFF marks
    // the samplers of all eight stages.
    ResetAppState(m_state, m_autoDepth != nullptr, width, height);
    m_dirty = kDirtyAll;
    m_samplerStages = 0xFF;
    // Present waits for the vertical retrace with interval ONE in full screen
    // and with the COPY_VSYNC swap effect in a window, as on Direct3D 8.
    const bool vsync = parameters.Windowed
                           ? parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC
                           : parameters.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_ONE;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return D3D_OK;
}

void Device::destroySwapChain() {
    useTargets(nullptr, nullptr);
    delete m_backBuffer;
    delete m_autoDepth;
    m_backBuffer = m_autoDepth = nullptr;
}

void Device::useTargets(Surface* color, Surface* depth) {
    // New targets are bound before old ones are unbound, so passing the current surface again
    // never drops its binding count to zero.
    if (color)
        color->bindSurface();
    if (depth)
        depth->bindSurface();
    Surface* oldColor = m_renderTarget;
    Surface* oldDepth = m_depthStencil;
    m_renderTarget = color;
    m_depthStencil = depth;
    if (oldColor)
        oldColor->unbindSurface();
    if (oldDepth)
        oldDepth->unbindSurface();
    // No colour target means framebuffer 0. Otherwise the cache supplies one for this colour/depth
    // pair.
    m_framebuffer = color ? m_framebuffers.get(color, depth) : 0;
    m_dirty |= kDirtyDepth | kDirtyViewport | kDirtyTransforms;
}

void Device::restoreAfterPresenter() {
    // Only sampler units 0 and 1 are rebound to the samplers the device had recorded for them.
    glBindSampler(0, m_boundSamplers[0]);
    glBindSampler(1, m_boundSamplers[1]);
    // The presenter went through the state cache, so the next draw must send
    // the state it changed again; uniform blocks and samplers were not touched.
    m_dirty |= kDirtyAll & ~uint32_t(kDirtyTransforms | kDirtyLighting | kDirtyMaterial |
                                     kDirtyFragment | kDirtySamplers);
}

Device::Stats Device::stats() const {
    Stats stats = m_stats;
    // These counts are read live from the caches; the remaining fields are kept in m_stats.
    stats.samplerObjects = m_samplers.size();
    stats.vertexArrays = m_gl.vertexArrayCount();
    stats.flushesBounded = m_flushes.bounded();
    stats.batchesQueued = m_flushes.pending();
    return stats;
}

void Device::makeCurrent() {
    // The SDL call is skipped when this context is already current.
    if (SDL_GL_GetCurrentContext() != m_context) {
        SDL_GL_MakeCurrent(m_window, m_context);
    }
}

void Device::deleteGlTexture(GLuint texture) {
    makeCurrent();
    // Forgotten before deletion, so the state cache no longer holds a name that GL may hand out
    // again.
    m_gl.forgetTexture(texture);
    glDeleteTextures(1, &texture);
}

void Device::deleteGlBuffer(GLuint buffer) {
    makeCurrent();
    m_gl.forgetBuffer(buffer);
    glDeleteBuffers(1, &buffer);
}

void Device::deleteGlRenderbuffer(GLuint renderbuffer) {
    makeCurrent();
    glDeleteRenderbuffers(1, &renderbuffer);
}

void Device::forgetSurface(const Surface* surface) {
    makeCurrent();
    m_framebuffers.forget(surface, m_gl);
}

HRESULT Device::QueryInterface(REFIID riid, void** ppvObj) {
    return QueryFor(this, riid, ppvObj, {IID_IDirect3DDevice8});
}

ULONG Device::Release() {
    const ULONG left = --m_refs;
    // The object is deleted when the count reaches zero; the count after decrementing is returned.
    if (left == 0) {
        delete this;
    }
    return left;
}

UINT Device::GetAvailableTextureMem() {
    const int64_t total = int64_t(QueryAdapterInfo().videoMemoryBytes);
    // Free memory is total minus the bytes counted as texture memory, clamped to 0..0xFFFFFFFF.
    // For example, 6 GiB total with 1 GiB used reports 0xFFFFFFFF.
    const int64_t free = std::max<int64_t>(total - m_textureMemory, 0);
    return UINT(std::min<int64_t>(free, 0xFFFFFFFFll));
}

HRESULT Device::GetDirect3D(IDirect3D8** ppD3D8) {
    if (!ppD3D8) {
        return D3DERR_INVALIDCALL;
    }
    m_d3d->AddRef();
    *ppD3D8 = m_d3d;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* pCaps) {
    if (!pCaps) {
        return D3DERR_INVALIDCALL;
    }
    *pCaps = m_caps;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* pMode) {
    if (!pMode) {
        return D3DERR_INVALIDCALL;
    }
    if (m_present.Windowed) {
        *pMode = DesktopMode();
    } else {
        // The mode the application chose, which sizes the back buffer; the
        // host's real mode is never changed.
        const UINT refresh = m_present.FullScreen_RefreshRateInHz
                                 ? m_present.FullScreen_RefreshRateInHz
                                 : DesktopMode().RefreshRate;
        *pMode = D3DDISPLAYMODE{m_present.BackBufferWidth, m_present.BackBufferHeight, refresh,
                                m_present.BackBufferFormat};
    }
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
    if (!pParameters) {
        return D3DERR_INVALIDCALL;
    }
    *pParameters = m_creation;
    return D3D_OK;
}

HRESULT Device::SetCursorProperties(UINT XHotSpot, UINT YHotSpot,
                                    IDirect3DSurface8* pCursorBitmap) {
    // Only this device's own surfaces in A8R8G8B8 are accepted, with the hot spot inside the
    // image.
    auto* surface = dynamic_cast<Surface*>(pCursorBitmap);
    if (!surface || surface->desc().Format != D3DFMT_A8R8G8B8) {
        return D3DERR_INVALIDCALL;
    }
    const UINT w = surface->width(), h = surface->height();
    if (XHotSpot >= w || YHotSpot >= h) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    surface->readRect(RECT{0, 0, LONG(w), LONG(h)}, pixels.data(), w * 4);
    // The SDL surface only wraps the pixels, so it is freed once the cursor exists. The previous
    // cursor is replaced only after success.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(w), int(h), 32,
                                                            int(w * 4), SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* cursor =
        image ? SDL_CreateColorCursor(image, int(XHotSpot), int(YHotSpot)) : nullptr;
    if (image)
        SDL_FreeSurface(image);
    if (!cursor) {
        return D3DERR_INVALIDCALL;
    }
    if (m_cursor)
        SDL_FreeCursor(m_cursor);
    m_cursor = cursor;
    if (m_cursorVisible)
        SDL_SetCursor(m_cursor);
    return D3D_OK;
}

void Device::SetCursorPosition(int, int, DWORD) {
    // The host's cursor follows the mouse by itself.
}

BOOL Device::ShowCursor(BOOL bShow) {
    const BOOL previous = m_cursorVisible;
    // The cursor shows only when asked for and an image has been set. It is hidden only if it was
    // visible. The previous state is returned.
    m_cursorVisible = bShow && m_cursor;
    if (m_cursorVisible) {
        SDL_SetCursor(m_cursor);
        SDL_ShowCursor(SDL_ENABLE);
    } else if (previous) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    return previous;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (!pPresentationParameters) {
        return D3DERR_INVALIDCALL;
    }
    // Validation runs on a copy, with the same defaults as Create, before the old swap chain is
    // destroyed. Invalid parameters therefore leave the device as it was.
    D3DPRESENT_PARAMETERS parameters = *pPresentationParameters;
    if (parameters.Windowed) {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = UINT(std::max(w, 1));
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = UINT(std::max(h, 1));
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN) {
            parameters.BackBufferFormat = DesktopMode().Format;
        }
    }
    if (!BackBufferFormatUsable(parameters.BackBufferFormat) || parameters.BackBufferWidth == 0 ||
        parameters.BackBufferHeight == 0 ||
        (parameters.EnableAutoDepthStencil &&
         DepthInternalFormat(parameters.AutoDepthStencilFormat) == 0)) {
        return D3DERR_INVALIDCALL;
    }
    parameters.BackBufferCount = 1;
    makeCurrent();
    destroySwapChain();
    const HRESULT hr = createSwapChain(parameters);
    // The normalised parameters are written back only on success.
    if (SUCCEEDED(hr)) {
        *pPresentationParameters = parameters;
    }
    return hr;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    makeCurrent();
    // The gamma ramp reaches the presenter lazily, at the first present after a change.
    if (m_rampDirty) {
        m_presenter->setRamp(m_ramp);
        m_rampDirty = false;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    // A zero-sized drawable, such as a minimised window, skips drawing and swapping, yet the call
    // still succeeds and saves the program cache.
    if (width > 0 && height > 0) {
        m_presenter->draw(m_gl, 0, m_backBuffer->colorTexture(), width, height);
        restoreAfterPresenter();
        SDL_GL_SwapWindow(m_window);
    }
    // Programs made for this frame are kept for the next run.
    m_programs.saveDiskCache();
    return D3D_OK;
}

// Draws the frame exactly as Present would, but into a temporary texture of the drawable's size,
// and returns it as top-down RGBA. It returns false on an empty drawable.
bool Device::renderPresentedFrame(UINT& width, UINT& height, std::vector<uint8_t>& rgba) {
    makeCurrent();
    if (m_rampDirty) {
        m_presenter->setRamp(m_ramp);
        m_rampDirty = false;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) {
        return false;
    }
    GLuint texture = 0, framebuffer = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, w, h);
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
    m_presenter->draw(m_gl, framebuffer, m_backBuffer->colorTexture(), w, h);
    restoreAfterPresenter();
    std::vector<uint8_t> bottomUp(size_t(w) * h * 4);
    glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(bottomUp.size()),
                      bottomUp.data());
    // The temporary framebuffer and texture are dropped from the state cache before deletion.
    m_gl.forgetFramebuffer(framebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    deleteGlTexture(texture);
    width = UINT(w);
    height = UINT(h);
    rgba.resize(bottomUp.size());
    const size_t row = size_t(w) * 4;
    // OpenGL's row 0 is the bottom, so rows are reversed: with h = 480, output row 0 comes from
    // source row 479.
    for (int y = 0; y < h; ++y) {
        std::copy_n(bottomUp.data() + size_t(h - 1 - y) * row, row, rgba.data() + size_t(y) * row);
    }
    return true;
}

HRESULT Device::GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE,
                              IDirect3DSurface8** ppBackBuffer) {
    // There is only back buffer 0, and the buffer type is ignored. The caller receives an added
    // reference.
    if (!ppBackBuffer || BackBuffer != 0) {
        return D3DERR_INVALIDCALL;
    }
    m_backBuffer->AddRef();
    *ppBackBuffer = m_backBuffer;
    return D3D_OK;
}

void Device::SetGammaRamp(DWORD, const D3DGAMMARAMP* pRamp) {
    // Flags are ignored and a null ramp changes nothing. The new ramp takes effect at the next
    // Present.
    if (pRamp) {
        m_ramp = *pRamp;
        m_rampDirty = true;
    }
}

void Device::GetGammaRamp(D3DGAMMARAMP* pRamp) {
    if (pRamp) {
        *pRamp = m_ramp;
    }
}

HRESULT Device::BeginScene() {
    // Scenes only track a flag: a nested BeginScene or an unmatched EndScene fails, and draws do
    // not consult it here.
    if (m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    return D3D_OK;
}

} // namespace d3d8gl
