// The whole show on top of the screensaver shell: the two scenes and every
// special object wired to their named nodes and materials at start-up, the
// per-frame animation, and the frame's render passes.
#pragma once

#include "app/ScreensaverApp.h"
#include "app/director/CameraDirector.h"
#include "app/show/FramePasses.h"
#include "app/show/SceneCameraHandle.h"
#include "app/show/ShowSoundScene.h"
#include "app/show/MaterialMaps.h"
#include "app/show/PlantSway.h"
#include "sound/AmbientSounds.h"

#include <d3dx8.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GeomObject;
class LensFlares;
class Material;
class ParticleSystem;
class Pond;
class PondSurfaceModifier;
class Scene;
class WheelAnimation;

class ShowApp : public ScreensaverApp {
public:
    ShowApp();
    ~ShowApp() override;

    void ApplyParameter(const std::string& name) override;

    Scene* MainScene() const { return m_pMainScene1.get(); }
    Scene* BackgroundScene() const { return m_pMainScene2.get(); }
    Pond* MainPond() const { return m_pPond.get(); }
    Pond* LightPond() const { return m_pPond2.get(); }
    ParticleSystem* WaterParticles(int which) const {
        return which == 1 ? m_pWaterParticles1.get() : m_pWaterParticles2.get();
    }
    LensFlares* Flares() const { return m_pLensFlares.get(); }
    const AmbientSounds& Sounds() const { return m_Sounds; }
    const CameraDirector* Director() const { return m_pDirector.get(); }
    size_t PlantSwayCount() const { return m_PlantSway.size(); }
    const PlantSway& Sway(size_t i) const { return *m_PlantSway.at(i); }
    size_t FoamModifierCount() const { return m_FoamModifiers.size(); }
    ID3DXFont* ShowFont() const { return m_pFont; }
    int32_t ShowFps() const { return m_ShowFps; }

    // Told where each step of the frame's drawing begins and ends; none by
    // default.  Not owned.
    void SetPassObserver(FramePassObserver* observer) { m_pPassObserver = observer; }

protected:
    HRESULT AssembleScene() override;
    HRESULT UpdateScene() override;
    HRESULT DrawScene() override;
    void ReleaseSceneResource(SceneResource resource) override;

private:
    // Start-up steps, in their order.
    void SetTextureLoading();
    HRESULT LoadScenes();
    void StartTextureAnimations();
    void SetCameras();
    void SetLensFlares();
    HRESULT SetPonds();
    void AddModifiers();
    void AttachFoamModifiers();
    void SetVisibility();
    void SetSound();
    void CreateDirector();
    void SetParticleSystems();
    void CreateShowFont();

    // Frame passes.
    void LookUpPassNodes();
    void BeginPass(FramePass pass);
    void EndPass(FramePass pass);
    void UpdatePond();
    HRESULT RenderPondEnvironment();
    void DrawPond();
    void DrawFoam();
    void DrawWaterGroup();
    void DrawSun();
    void UpdateAndDrawParticles();

    // A node of the main scene as a geometry object; logs and returns null
    // when the scene lacks it and the caller needs it.
    GeomObject* FindGeometry(Scene& scene, const std::string& name, bool required);
    Material* FindShowMaterial(const std::string& name);
    // Starts a scroll of the material's map at the two tuning numbers' speeds.
    void StartScroll(const char* material, MapSlot slot, const char* scrollU,
                     const char* scrollV);
    void SetMapAlpha(const char* material, MapSlot slot, const char* alpha);
    void ConfigureParticles(int which);
    void DetachFoamModifiers();
    void SafeReleaseFont();

    float Param(const char* name);
    int32_t Setting(const char* name);

    std::unique_ptr<Scene> m_pMainScene1;
    std::unique_ptr<Scene> m_pMainScene2;
    std::vector<std::unique_ptr<SceneCameraHandle>> m_CameraHandles;
    CameraLists m_CameraLists;
    std::unique_ptr<CameraDirector> m_pDirector;
    std::unique_ptr<LensFlares> m_pLensFlares;
    std::unique_ptr<Pond> m_pPond;
    std::unique_ptr<Pond> m_pPond2;
    // Adds wave set (1 to 4) to the pond: sets 1 and 3 centred on
    // "Dummy_ripple01", 2 and 4 on "Dummy_ripple02".  False when the centre
    // node is missing.
    bool AddPondWave(int set);
    // The pond's waves, wave i from set i + 1: sets 1 and 2 from start-up,
    // 3 and 4 once their numbers are first tuned.
    int m_PondWaves = 0;
    // Waterfall sway first, then tree, bush and grass sway.
    std::vector<std::unique_ptr<PlantSway>> m_PlantSway;
    std::vector<std::pair<GeomObject*, std::unique_ptr<PondSurfaceModifier>>> m_FoamModifiers;
    std::unique_ptr<ParticleSystem> m_pWaterParticles1;
    std::unique_ptr<ParticleSystem> m_pWaterParticles2;
    // The scene time of each system's last update; none before its first frame.
    std::array<std::optional<float>, 2> m_ParticlesLastUpdate;
    std::unique_ptr<WheelAnimation> m_pWheel;
    ShowSoundScene m_SoundScene;
    AmbientSounds m_Sounds;
    float m_MaxBrightness = 1.0f;
    ID3DXFont* m_pFont = nullptr;
    DWORD m_FpsCounterStart = 0;
    int32_t m_ShowFps = 0;

    // The render passes' nodes, looked up on the first frame.
    bool m_PassNodesLookedUp = false;
    FramePassObserver* m_pPassObserver = nullptr;
    std::array<GeomObject*, 7> m_WaterGroup{};
    bool m_WaterGroupPrepared = false;
    std::array<GeomObject*, 2> m_Foam{};
    GeomObject* m_pSun = nullptr;
};
