/*
 * Renders a single frame of a scene file offscreen and copies it into an image. RenderView first
 * opens each named file once to reject unreadable ones. It then creates a hidden window, a
 * Direct3D 8 device on that window and the fixed device states, and puts the host clock into
 * manual mode. The scene and an optional background scene are loaded on that device and the named
 * camera is made active. Tracks are started and the clock advanced only when a time was requested,
 * and the frame is then cleared, drawn, presented and read back.
 */
#include "tools/view/SceneView.h"

#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"

#include <d3d8.h>
#include <host/clock.h>
#include <windows.h>

#include <memory>

namespace {

constexpr const char* kWindowClass = "VelmoraSceneView";
// The clock reading at which playback starts; --time is added to it.
constexpr uint64_t kPlaybackStartMs = 1000;

class ViewWindow {
public:
    // If creation fails, m_window stays null, and RenderView detects this through Handle.
    ViewWindow(unsigned width, unsigned height) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassA(&wc);
        // Not WS_VISIBLE: the window is never shown.
        m_window = CreateWindowExA(0, kWindowClass, "velmora-view", WS_POPUP, 0, 0,
                                   static_cast<int>(width), static_cast<int>(height), nullptr,
                                   nullptr, wc.hInstance, nullptr);
    }
    ~ViewWindow() {
        if (m_window != nullptr) {
            DestroyWindow(m_window);
        }
        UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
    }
    // Copying is deleted so that the window is destroyed and its class unregistered only once.
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};

template <class T> struct ComRelease {
    // unique_ptr calls its deleter only on a non-null pointer, so Release never receives null.
    void operator()(T* object) const { object->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComRelease<T>>;

bool LoadScene(Scene& scene, const std::string& path, std::string& error) {
    auto file = std::make_unique<SceneFile>();
    if (!file->OpenFile(path)) {
        error = "cannot read scene file " + path;
        return false;
    }
    scene.Load(std::move(file));
    scene.UpdateHierarchy();
    return true;
}

// Plays every track of the scene from its first key, one key unit per
// millisecond, once.
void StartTracks(Scene& scene) {
    for (const auto& [name, object] : scene.Objects()) {
        const auto& keys = object->Track().Keys();
        // Objects without keys have no range to play and are skipped. The others start at
        // kPlaybackStartMs, so the clock offset set later is the time into each track.
        if (!keys.empty()) {
            object->Track().Start(keys.front().time, keys.back().time, 0, 1.0f, 1,
                                  static_cast<DWORD>(kPlaybackStartMs));
        }
    }
}

// The states the show sets once on its device before drawing: filtered
// textures on the two stages the materials use, and the alpha test that
// keeps the cut-out parts of cards out of the depth buffer.
void SetShowDeviceStates(IDirect3DDevice8* device) {
    for (DWORD stage = 0; stage < 2; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // With GREATER and a reference of 0, only pixels with alpha 0 fail the test; any alpha from 1
    // up is drawn and written to depth.
    device->SetRenderState(D3DRS_ALPHAREF, 0);
}

} // namespace

bool RenderView(const ViewRequest& request, host::Image& image, std::string& error) {
    // Unreadable files are reported before any window opens.
    for (const std::string* path : {&request.sceneFile, &request.backgroundFile}) {
        // Each non-empty path is opened with a throwaway SceneFile; LoadScene opens the files
        // again later.
        if (!path->empty() && !SceneFile().OpenFile(*path)) {
            error = "cannot read scene file " + *path;
            return false;
        }
    }
    ViewWindow window(request.width, request.height);
    if (window.Handle() == nullptr) {
        error = "cannot open a window (is there a display?)";
        return false;
    }
    ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    if (d3d == nullptr) {
        error = "cannot create the Direct3D object";
        return false;
    }
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = request.width;
    pp.BackBufferHeight = request.height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window.Handle();
    pp.EnableAutoDepthStencil = TRUE;
    // The Clear call below also clears the Z buffer, which needs this automatic depth surface.
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* rawDevice = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window.Handle(),
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &rawDevice))) {
        error = "cannot create the Direct3D device";
        return false;
    }
    // The device is wrapped at once, so every later return releases it, and before d3d because it
    // was declared later.
    ComPtr<IDirect3DDevice8> device(rawDevice);
    SetShowDeviceStates(device.get());

    // This is set before the scenes load. Without --time the clock stays at this reading and no
    // track is started.
    host::Clock::SetManual(kPlaybackStartMs);
    {
        Scene scene(device.get());
        std::unique_ptr<Scene> background;
        if (!LoadScene(scene, request.sceneFile, error)) {
            return false;
        }
        SceneObject* camera = scene.FindObject(request.cameraName);
        // The type check is what makes the static_cast to SceneCamera below valid.
        if (camera == nullptr || camera->Type() != SceneObject::kCamera) {
            error = "no camera \"" + request.cameraName + "\" in " + request.sceneFile;
            return false;
        }
        scene.SetActiveCamera(static_cast<SceneCamera*>(camera));
        if (!request.backgroundFile.empty()) {
            background = std::make_unique<Scene>(device.get());
            if (!LoadScene(*background, request.backgroundFile, error)) {
                return false;
            }
        }
        if (request.timeMs) {
            StartTracks(scene);
            if (background) {
                StartTracks(*background);
            }
            // For example, --time 250 starts the tracks at 1000 and moves the clock to 1250, which
            // is 250 ms into each track.
            host::Clock::SetManual(kPlaybackStartMs + *request.timeMs);
        }

        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f,
                      0);
        device->BeginScene();
        scene.Render(device.get());
        if (background) {
            background->Render(device.get());
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (!host::ReadBackBuffer(device.get(), image, false)) {
            error = "cannot read the rendered frame back";
            return false;
        }
    }
    return true;
}
