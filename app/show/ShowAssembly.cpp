// Scene assembly at start-up: the fixed sequence that loads both scenes and
// wires every special object of the show to their named nodes and materials.
#include "app/show/ShowApp.h"

#include "Engine/Effects/LensFlares.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/ParticleSystemSetup.h"
#include "Engine/GeomEngine/AnimationTree.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "app/ResourceTexture.h"
#include "app/director/CameraLists.h"
#include "app/director/FrameworkBrightness.h"
#include "app/wheel/WheelAnimation.h"
#include "storage/WriteLog.h"

#include <host/stop_signals.h>
#include <timeapi.h>
#include <winbase.h>
#include <wingdi.h>

#include <cstdio>

namespace {

// Resource ids handed, with the scene file names, to Scene::Load and to the halo and spray texture
// loaders.
constexpr int kMainSceneResource = 101;
constexpr int kBackgroundSceneResource = 102;
constexpr int kSunHaloResource = 110;
constexpr int kSprayResource = 118;
// Sway modifiers per plant kind: vetka00 .. vetka198 and so on.
constexpr int kPlantsPerKind = 199;
// Seconds each water particle system is pre-run right after it is configured.
constexpr float kParticlePreRunSeconds = 3.0f;

// "vetka" + 7 gives "vetka07"; 10 and above are written as they are.
std::string NumberedName(const char* stem, int number) {
    // %02d pads only below 10: ("Gr", 5) gives "Gr05" and ("cust", 150) gives "cust150".
    char name[64];
    std::snprintf(name, sizeof(name), "%s%02d", stem, number);
    return name;
}

} // namespace

HRESULT ShowApp::AssembleScene() {
    // A termination signal during loading ends the assembly after the step it
    // arrived in: the frame loop then closes the show before drawing anything,
    // and shutdown releases what exists.
    const auto stopped = [this] {
        if (!host::StopRequested()) {
            return false;
        }
        WriteLog(Log(), "Loading stopped: the program was asked to end\n");
        return true;
    };
    // Set before loading so textures created during Load see the host time in seconds; 12345 ms
    // becomes 12.345.
    TextureSettings::CurrentTime = float(timeGetTime()) * 0.001f;
    SetTextureLoading();
    // Only a failed main scene aborts; LoadScenes logs a missing background scene and carries on.
    if (const HRESULT hr = LoadScenes(); FAILED(hr)) {
        return hr;
    }
    // LoadScenes returns early on a stop after the main scene, leaving the background scene
    // created but not loaded; this check ends assembly before anything reads it.
    if (stopped()) {
        return S_OK;
    }
    StartTextureAnimations();
    WriteLog(Log(), "Cloning objects...\n");
    WriteLog(Log(), "Cloning objects complited\n");
    SetCameras();
    // The sky node is optional, so its absence is not logged; with depth writes off, the sky does
    // not hide anything drawn after it.
    if (GeomObject* sky = FindGeometry(*m_pMainScene1, "sky", false)) {
        sky->SetZWrite(FALSE);
    }
    SetLensFlares();
    if (stopped()) {
        return S_OK;
    }
    // A failing pond set-up ends the assembly with its error.
    if (const HRESULT hr = SetPonds(); FAILED(hr)) {
        return hr;
    }
    // AddModifiers attaches the foam modifiers, which ride the pond's waves, so it must follow
    // SetPonds.
    AddModifiers();
    SetVisibility();
    if (stopped()) {
        return S_OK;
    }
    // SetSound records the maximum brightness that CreateDirector then hands to the director, so
    // these two calls keep this order.
    SetSound();
    CreateDirector();
    SetParticleSystems();
    CreateShowFont();
    return S_OK;
}

void ShowApp::SetTextureLoading() {
    // The colour-key threshold follows the back buffer depth: the three 16-bit formats read
    // ColorKeyRange16, and any other format reads ColorKeyRange32.
    const D3DFORMAT format = m_d3dpp.BackBufferFormat;
    const bool sixteenBit =
        format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
    TextureSettings::ColorKeyThreshold = Param(sixteenBit ? "ColorKeyRange16" : "ColorKeyRange32");

    const int32_t quality = Setting("TextureQuality");
    // TextureQuality 0 or below halves textures twice, 1 halves them once, and 2 or above not at
    // all; e.g. a 256x128 image at quality 0 loads as 64x32.
    const int halvings = quality <= 0 ? 2 : quality == 1 ? 1 : 0;
    TextureSettings::ImageSizeHook = [halvings](const std::string&, UINT& width, UINT& height) {
        for (int i = 0; i < halvings; ++i) {
            // Each side stops at 1, so a 2x1 image halved twice becomes 1x1.
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    };
    // Only quality 2 gets triangle filtering; 3 and above keep full size but use point filtering.
    TextureSettings::TextureFilter = quality == 2 ? D3DX_FILTER_TRIANGLE : D3DX_FILTER_POINT;

    // Mip-mapped scene textures, sampled trilinearly on the two stages the
    // materials use: distant planks, shingles and grass no longer shimmer.
    // VELMORA_NO_MIPMAPS=1 gives the single-level look for comparison.
    char off[8] = {};
    // GetEnvironmentVariableA returns 0 when the variable is unset and the required size when the
    // buffer is too small, so a value of 8 or more characters counts as unset; any other value not
    // starting with '0' turns mip-maps off.
    const DWORD length = GetEnvironmentVariableA("VELMORA_NO_MIPMAPS", off, sizeof off);
    const bool noMipMaps = length > 0 && length < sizeof off && off[0] != '0';
    TextureSettings::MipMaps =
        !noMipMaps && (m_d3dCaps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) != 0;
    const DWORD mipFilter = TextureSettings::MipMaps ? D3DTEXF_LINEAR : D3DTEXF_NONE;
    // Both stages get the same mip filter, none when mip-maps are off.
    for (DWORD stage = 0; stage < 2; ++stage) {
        m_pd3dDevice->SetTextureStageState(stage, D3DTSS_MIPFILTER, mipFilter);
    }
}

HRESULT ShowApp::LoadScenes() {
    WriteLog(Log(), "Loading scene...\n");
    // Set before Load so the switch is in force while the scenes load.
    TextureSettings::LightmapSwitch = Setting("EnableLightmaps") != 0;
    // Both scenes are created before either loads, so m_pMainScene2 exists even when loading stops
    // early or its file is missing.
    m_pMainScene1 = std::make_unique<Scene>(m_pd3dDevice);
    m_pMainScene2 = std::make_unique<Scene>(m_pd3dDevice);
    if (!m_pMainScene1->Load("velmora1.sss", kMainSceneResource)) {
        WriteLog(Log(), "Error: cannot load the scene \"velmora1.sss\"\n");
        return E_FAIL;
    }
    // World matrices for everything that reads node positions below.
    m_pMainScene1->UpdateHierarchy();
    // A stop here returns success with the background scene unloaded and the sound scene not
    // bound.
    if (host::StopRequested()) {
        WriteLog(Log(), "Loading scene complited\n");
        return S_OK;
    }
    if (!m_pMainScene2->Load("velmora2.sss", kBackgroundSceneResource)) {
        // The show goes on without the landscape beyond.
        WriteLog(Log(), "Error: cannot load the scene \"velmora2.sss\"\n");
    }
    // Runs even after a failed background load.
    m_pMainScene2->UpdateHierarchy();
    m_SoundScene.Bind(m_pMainScene1.get(), m_pd3dDevice);
    WriteLog(Log(), "Loading scene complited\n");
    return S_OK;
}

void ShowApp::StartTextureAnimations() {
    WriteLog(Log(), "Starting animations...\n");
    m_pWheel = std::make_unique<WheelAnimation>(*m_pMainScene1, m_ControlTable);
    m_pWheel->CloneWheelMaterials();
    // Each scroll reads its two speeds from the tuning table; a missing material is logged and
    // skipped.
    StartScroll("Waterfall01", MapSlot::DiffuseAlpha, "Waterfall01DiffuseAlphaMapTransformX",
                "Waterfall01DiffuseAlphaMapTransformY");
    StartScroll("Pena 01", MapSlot::Diffuse, "Pena01AnimX", "Pena01AnimY");
    StartScroll("Pena 02", MapSlot::Diffuse, "Pena02AnimX", "Pena02AnimY");
    StartScroll("Waterlight 02", MapSlot::DiffuseAlpha, "LightWater02AnimX", "LightWater02AnimY");
    // The alpha goes on the same DiffuseAlpha map whose scroll was just started.
    SetMapAlpha("Waterlight 02", MapSlot::DiffuseAlpha, "Waterlight02Alpha");
    WriteLog(Log(), "Starting animations complited\n");
}

void ShowApp::SetCameras() {
    // Each successful lookup adds a handle owned by m_CameraHandles, so the list pointers stay
    // valid as long as that vector; a name that is absent or not a camera yields null and is left
    // out.
    const CameraLookup findCamera = [this](const std::string& name) -> DirectorCamera* {
        SceneObject* object = m_pMainScene1->FindObject(name);
        if (object == nullptr || object->Type() != SceneObject::kCamera) {
            return nullptr;
        }
        m_CameraHandles.push_back(
            std::make_unique<SceneCameraHandle>(static_cast<SceneCamera&>(*object)));
        return m_CameraHandles.back().get();
    };
    m_CameraLists = SetUpCameras(Log(), m_Settings, m_ControlTable, findCamera);
    // Both scenes share the startup camera; the cast holds because every DirectorCamera in the
    // lists comes from findCamera.
    if (DirectorCamera* first = StartupCamera(m_CameraLists)) {
        SceneCamera& camera = static_cast<SceneCameraHandle*>(first)->Camera();
        m_pMainScene1->SetActiveCamera(&camera);
        m_pMainScene2->SetActiveCamera(&camera);
    } else {
        // Reached only when none of the four cameras was found, though the message names only
        // Camera01.
        WriteLog(Log(), "Scene object \"Camera01\" not found; what uses it is skipped\n");
    }
}

void ShowApp::SetLensFlares() {
    WriteLog(Log(), "Setting lens flares...\n");
    // Zero disables the flares, and m_pLensFlares then stays null.
    if (Param("EnableLensFlares") != 0.0f) {
        if (SceneObject* sun = m_pMainScene1->FindObject("Sun01")) {
            // The flare matrix comes from the sun node's world matrix, which UpdateHierarchy in
            // LoadScenes has filled.
            const D3DXMATRIX sunMatrix = LensFlares::SunMatrixFrom(D3DXMATRIX(sun->World()));
            m_pLensFlares = std::make_unique<LensFlares>(
                m_pd3dDevice, "", kSunHaloResource, LensFlares::kSunHaloSize, sunMatrix,
                DWORD(int(Param("LensFlaresHideTime"))), DWORD(int(Param("LensFlaresShowTime"))));
            m_pLensFlares->AddShowFlares(m_fScaleY);
            m_pLensFlares->SunElement().rotationFactor = 0.1f;
        } else {
            WriteLog(Log(), "Scene object \"Sun01\" not found; what uses it is skipped\n");
        }
    }
    WriteLog(Log(), "Setting lens flares comlited\n");
}

void ShowApp::AddModifiers() {
    WriteLog(Log(), "Adding modifiers\n");
    // With plant animation off no sway is created, yet the foam modifiers below are still
    // attached.
    if (Setting("EnablePlantAnimation") != 0) {
        static constexpr std::pair<const char*, const char*> kWaterfalls[] = {
            {"Wf", "Waterfall0"}, {"Wf02", "Waterfall02"}, {"Wf04", "Waterfall04"}};
        for (const auto& [prefix, node] : kWaterfalls) {
            // The waterfall nodes are required, so a missing one is logged; its PlantSway is still
            // created, unattached.
            m_PlantSway.push_back(std::make_unique<PlantSway>(
                m_ControlTable, prefix, FindGeometry(*m_pMainScene1, node, true)));
        }
        static constexpr std::pair<const char*, const char*> kPlants[] = {
            {"Tree", "vetka"}, {"Cust", "cust"}, {"Gr", "Gr"}};
        for (const auto& [prefix, stem] : kPlants) {
            // 199 numbered nodes per kind are tried in the background scene without logging; every
            // slot gets a PlantSway, so the list ends with 3 + 597 = 600 entries.
            for (int i = 0; i < kPlantsPerKind; ++i) {
                m_PlantSway.push_back(std::make_unique<PlantSway>(
                    m_ControlTable, prefix,
                    FindGeometry(*m_pMainScene2, NumberedName(stem, i), false)));
            }
        }
    }
    AttachFoamModifiers();
    WriteLog(Log(), "Adding modifiers complited\n");
}

void ShowApp::SetVisibility() {
    // These nodes start hidden; any that are missing are skipped without a log.
    for (const char* name : {"Waterfall04", "Sun01", "Pena01", "Pena02"}) {
        if (GeomObject* node = FindGeometry(*m_pMainScene1, name, false)) {
            Scene::SetVisible(*node, false);
        }
    }
}

void ShowApp::SetSound() {
    // Read here, before the sound set-up, and handed to the director in CreateDirector.
    m_MaxBrightness = CameraDirector::MaxBrightnessFor(m_Settings);
    WriteLog(Log(), "Sound initialization...\n");
    m_Sounds.Setup(GetWindow(), m_Settings, m_ControlTable, m_SoundScene);
    WriteLog(Log(), "Sound initialization complited\n");
}

void ShowApp::CreateDirector() {
    DirectorOutputs outputs;
    // The cast relies on every camera in m_CameraLists being a SceneCameraHandle made in
    // SetCameras; both scenes switch together.
    outputs.setActiveCamera = [this](DirectorCamera& camera) {
        SceneCamera* node = &static_cast<SceneCameraHandle&>(camera).Camera();
        m_pMainScene1->SetActiveCamera(node);
        m_pMainScene2->SetActiveCamera(node);
    };
    outputs.setBrightness = [this](float level) { SetFrameworkBrightness(*this, level); };
    // The outputs capture this and call into both scenes, which ReleaseSceneResource keeps alive
    // until after the director is reset.
    m_pDirector = std::make_unique<CameraDirector>(m_Settings, m_CameraLists, m_MaxBrightness,
                                                   std::move(outputs));
}

void ShowApp::ConfigureParticles(int which) {
    ParticleSystem* system = WaterParticles(which);
    if (system != nullptr) {
        // System 1 reads tuning keys under "WP1" and system 2 under "WP2"; a system that was not
        // created is skipped.
        ConfigureParticleSystem(*system, m_ControlTable, which == 1 ? "WP1" : "WP2");
    }
}

void ShowApp::SetParticleSystems() {
    WriteLog(Log(), "Setting perticle systems...\n");
    for (int which = 1; which <= 2; ++which) {
        // E.g. which 2 reads EnableWaterParticles2 and looks for the emitter Dummy_splash02.
        const std::string enable = "EnableWaterParticles" + std::to_string(which);
        if (Param(enable.c_str()) == 0.0f) {
            continue;
        }
        SceneObject* emitter = m_pMainScene1->FindObject("Dummy_splash0" + std::to_string(which));
        if (emitter == nullptr) {
            WriteLog(Log(), "Scene object \"Dummy_splash0%d\" not found; what uses it is skipped\n",
                     which);
            continue;
        }
        // Each system loads its own texture; a null result is still passed to the system.
        IDirect3DTexture8* spray = LoadJpegResourceTexture(m_pd3dDevice, kSprayResource);
        auto system =
            std::make_unique<ParticleSystem>(m_pd3dDevice, spray, D3DXMATRIX(emitter->World()));
        if (spray != nullptr) {
            spray->Release(); // the system holds its own reference
        }
        (which == 1 ? m_pWaterParticles1 : m_pWaterParticles2) = std::move(system);
        ConfigureParticles(which);
        // Pre-run after configuration, so the pre-run uses the tuned values.
        PreRunParticleSystem(*WaterParticles(which), kParticlePreRunSeconds);
    }
    WriteLog(Log(), "Setting perticle systems comlited\n");
}

void ShowApp::CreateShowFont() {
    // Drops any earlier font, so a repeated call replaces the font rather than adding a second
    // one.
    SafeReleaseFont();
    // The height scales with m_fScaleY: 20 at scale 1, 30 at scale 1.5.
    const HFONT font = CreateFontA(int(m_fScaleY * 20.0f), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, 0, 0, 0, 0x30, "Tahoma");
    if (font != nullptr) {
        if (FAILED(D3DXCreateFont(m_pd3dDevice, font, &m_pFont))) {
            m_pFont = nullptr;
        }
        // The GDI handle is deleted whether or not D3DXCreateFont succeeded.
        DeleteObject(font);
    }
    // The FPS counter starts timing from here.
    m_FpsCounterStart = timeGetTime();
    m_ShowFps = Setting("ShowFPS");
}
