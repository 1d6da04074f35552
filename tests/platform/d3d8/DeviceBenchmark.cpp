// Frame costs of the OpenGL device at 1024x768: an empty frame (Clear and
// Present) and a draw-heavy frame of many small meshes with state changes.
// Needs a display: run under xvfb-run as the other display programs.
#include <d3d8.h>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Back-buffer size. The device is created full-screen (Windowed is FALSE), so this is also the
// display mode's size, and the window is opened at the same size.
constexpr UINT kWidth = 1024, kHeight = 768;

// The field order and sizes follow D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 (12 + 12 + 8 = 32
// bytes), because sizeof(Vertex) is passed as the stream stride.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Owns SDL video, a hidden window, the IDirect3D8 object and the device. Any failure returns early
// and leaves the device null, and the benchmarks test device() for that before they use it.
class Session {
public:
    Session() {
        // If video fails to start, nothing else is created, but the destructor still calls
        // SDL_QuitSubSystem.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        m_window = SDL_CreateWindow("bench", 0, 0, int(kWidth), int(kHeight),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // The window and the IDirect3D8 object are checked together, so either may exist without
        // the other, and the destructor frees whichever is non-null.
        if (!m_window || !m_d3d)
            return;
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = FALSE; // a full-screen mode: the back buffer has the mode's size
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        // IMMEDIATE presents without waiting for the vertical retrace, so a frame's time is the
        // device's cost and not the refresh period.
        pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // The SDL_Window pointer itself goes in as the HWND, both here and as CreateDevice's focus
        // window.
        pp.hDeviceWindow = reinterpret_cast<HWND>(m_window);
        // The HRESULT is not kept; the benchmarks judge success only by whether device() is
        // non-null.
        m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow,
                            D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_device);
    }
    // Teardown runs in reverse order of creation: the device, then the IDirect3D8 object that made
    // it, then the window, then video.
    ~Session() {
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    IDirect3DDevice8* device() const { return m_device; }

private:
    SDL_Window* m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};

// A function-local static creates one Session on the first benchmark that asks for it. Both
// benchmarks share it, and device creation stays out of every timed loop; it is destroyed at exit.
Session& TheSession() {
    static Session session;
    return session;
}

void EmptyFrame(benchmark::State& state) {
    IDirect3DDevice8* device = TheSession().device();
    if (!device) {
        state.SkipWithError("no device (is there a display?)");
        return;
    }
    // Each iteration is one whole frame: clear colour and depth, an empty scene, and Present.
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);

// A grid mesh of 16x16 quads (512 triangles) drawn `meshes` times per frame
// with its own world matrix, two textures and two texture-stage set-ups in
// turn, as a scene of many small objects is drawn.
void DrawHeavyFrame(benchmark::State& state) {
    IDirect3DDevice8* device = TheSession().device();
    if (!device) {
        state.SkipWithError("no device (is there a display?)");
        return;
    }
    // Set by the registration below: 500 meshes, so 500 draws per frame.
    const int meshes = int(state.range(0));
    const int n = 16;
    std::vector<Vertex> vertices;
    // An (n+1)^2 = 289-vertex grid from -0.5 to 0.5 in x and y at z = 0. Every normal points to
    // -z, toward the camera, and uv runs from 0 to 1.
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            vertices.push_back({float(x) / n - 0.5f, float(y) / n - 0.5f, 0.0f, 0, 0, -1,
                                float(x) / n, float(y) / n});
        }
    }
    std::vector<WORD> indices;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // i is the top-left vertex of quad (x, y), with a row stride of n+1 = 17. The quad
            // becomes triangles (i, i+17, i+1) and (i+1, i+17, i+18). That gives 16*16*6 = 1536
            // indices, and the largest index, 288, fits a WORD.
            const WORD i = WORD(y * (n + 1) + x);
            indices.insert(indices.end(), {i, WORD(i + n + 1), WORD(i + 1), WORD(i + 1),
                                           WORD(i + n + 1), WORD(i + n + 2)});
        }
    }
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    device->CreateVertexBuffer(UINT(vertices.size() * sizeof(Vertex)), 0, fvf, D3DPOOL_MANAGED,
                               &vb);
    // D3DFMT_INDEX16 uses 2 bytes per index, hence the factor 2 here and in the copy below.
    device->CreateIndexBuffer(UINT(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
    BYTE* data = nullptr;
    // A zero offset and zero size lock the whole buffer. The same data pointer is reused for the
    // index buffer.
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->Unlock();
    IDirect3DTexture8* textures[2] = {};
    for (int t = 0; t < 2; ++t) {
        // Two 64x64 single-level textures. t = 0 is half-transparent white (alpha 0x80), and t = 1
        // is opaque.
        device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[t]);
        D3DLOCKED_RECT locked{};
        textures[t]->LockRect(0, &locked, nullptr, 0);
        for (int i = 0; i < 64 * 64; ++i) {
            static_cast<D3DCOLOR*>(locked.pBits)[i] = t ? 0xFF80C040 : 0x80FFFFFF;
        }
        textures[t]->UnlockRect(0);
    }
    // In row-vector terms, w = z (_34) and z_clip = z - 0.1 (_43), so depth = 1 - 0.1/z. The
    // meshes at z = 3 to 12 land between about 0.967 and 0.992.
    D3DMATRIX projection{};
    projection._11 = projection._22 = 1.0f;
    projection._33 = 1.0f;
    projection._34 = 1.0f;
    projection._43 = -0.1f;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DMATERIAL8 material{};
    material.Diffuse = material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    light.Direction = D3DVECTOR{0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    // An FVF code given to SetVertexShader selects the fixed-function pipeline with that vertex
    // layout.
    device->SetVertexShader(fvf);
    // The stream and indices are bound once, so the loop pays only for the per-mesh state changes
    // and draws.
    device->SetStreamSource(0, vb, sizeof(Vertex));
    device->SetIndices(ib, 0);
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        for (int m = 0; m < meshes; ++m) {
            // The scale of 0.2 makes each grid 0.2 units wide. The translation is x = 2 sin m, y =
            // 1.5 cos 0.7m, z = 3 + m % 10; for example, m = 0 gives (0, 1.5, 3).
            D3DMATRIX world{};
            world._11 = world._22 = world._33 = 0.2f;
            world._44 = 1.0f;
            world._41 = std::sin(float(m)) * 2.0f;
            world._42 = std::cos(float(m) * 0.7f) * 1.5f;
            world._43 = 3.0f + float(m % 10);
            device->SetTransform(D3DTS_WORLD, &world);
            // Bit 0 of m alternates the texture, and bit 1 switches the alpha operation every two
            // meshes, so each draw follows a state change.
            device->SetTexture(0, textures[m & 1]);
            // The alpha of the factor takes the low 8 bits of m, so m = 3 gives 0x03000000 and m =
            // 256 gives 0.
            device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR(m) << 24);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                         (m & 2) ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
            // Every draw covers all 289 vertices and 512 triangles, starting at index 0.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), 0,
                                         UINT(indices.size() / 3));
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["draws/frame"] = meshes;
    // Unbinding before the releases below leaves the shared device, which outlives this function,
    // holding no binding to these objects.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    for (IDirect3DTexture8* t : textures)
        t->Release();
    ib->Release();
    vb->Release();
}
// Registered once, with 500 meshes per frame, and reported in milliseconds.
BENCHMARK(DrawHeavyFrame)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
