// The two water surfaces of the show: the pond on "Water01" with its waves,
// reflection and refraction as the settings choose them, and the light water
// on "Waterlight02"; the foam riding the pond's waves; and their passes.
#include "app/show/ShowApp.h"

#include "Engine/Effects/Pond.h"
#include "Engine/Effects/PondSurfaceModifier.h"
#include "Engine/Effects/ScenePond.h"
#include "Engine/GeomEngine/Scene.h"
#include "app/UserSettings.h"
#include "storage/WriteLog.h"

namespace {

// The water type decides which images the pond shows: 1 reflection, 2 both,
// anything else refraction only.
void ChooseWaterImages(Node& settings, ControlTable& params) {
    // Both flags are cleared first, so the switch only has to set the ones it wants.
    params.Get("EnableRefraction") = 0.0f;
    params.Get("EnableReflection") = 0.0f;
    // The override is written back into the settings, so the water type itself becomes 0 and the
    // pond shows refraction only.
    if (settings.Get("DisableEnvironment").AsInt() != 0) {
        settings.Get("WaterType") = Value(int32_t(0));
    }
    switch (settings.Get("WaterType").AsInt()) {
    case 1:
        params.Get("EnableReflection") = 1.0f;
        break;
    case 2:
        params.Get("EnableRefraction") = 1.0f;
        params.Get("EnableReflection") = 1.0f;
        break;
    default:
        params.Get("EnableRefraction") = 1.0f;
        break;
    }
    if (!(params.Get("EnableReflection") > 0.0f) && !(params.Get("EnableRefraction") > 0.0f)) {
        params.Get("EnableLightWater") = 1.0f;
    }
}

} // namespace

// The scene's "Water01" node is hidden, and the pond built on it draws it instead. The pond is
// only made when light water is off and both the node and its material are found; otherwise none
// is made here, which UpdatePond, RenderPondEnvironment, DrawPond and AttachFoamModifiers check. A
// failed creation returns E_FAIL before the light water is set up.
HRESULT ShowApp::SetPonds() {
    WriteLog(Log(), "Setting ponds...\n");
    GeomObject* water = FindGeometry(*m_pMainScene1, "Water01", true);
    Material* waterMaterial = FindShowMaterial("Water01");
    if (water != nullptr) {
        Scene::SetVisible(*water, false);
    }
    // Must run before the Param reads below, which depend on the flags it sets.
    ChooseWaterImages(m_Settings, m_ControlTable);

    if (!(Param("EnableLightWater") > 0.0f) && water != nullptr && waterMaterial != nullptr) {
        m_pPond = CreatePond(m_pd3dDevice, *water, *waterMaterial, Param("EnableReflection") > 0.0f,
                             Param("EnableRefraction") > 0.0f);
        if (m_pPond == nullptr) {
            return E_FAIL;
        }
        m_pPond->SetTexCoordOffsets(Param("WaterTexCoordTransX"), Param("WaterTexCoordTransY"),
                                    Param("WaterTexCoordTransX2"), Param("WaterTexCoordTransY2"));
        // Sets 1 and 2 start with the pond; a missing ripple dummy is logged and its wave is left
        // out.
        for (int set = 1; set <= 2; ++set) {
            AddPondWave(set);
        }
    }

    GeomObject* lightWater = FindGeometry(*m_pMainScene1, "Waterlight02", true);
    Material* lightMaterial = FindShowMaterial("Waterlight 02");
    if (lightWater != nullptr && lightMaterial != nullptr) {
        // The light water pond has neither reflection nor refraction.
        m_pPond2 = CreatePond(m_pd3dDevice, *lightWater, *lightMaterial, false, false);
        if (m_pPond2 == nullptr) {
            return E_FAIL;
        }
    }
    WriteLog(Log(), "Setting ponds complited\n");
    return S_OK;
}

// Odd sets centre on "Dummy_ripple01" and even sets on "Dummy_ripple02"; set 3, for instance,
// reads the "...3" numbers and centres on "Dummy_ripple01". The wave count grows only on success,
// which ApplyParameter relies on when adding sets. This needs a pond and a set from 1 to 4.
bool ShowApp::AddPondWave(int set) {
    static constexpr const char* kSuffixes[] = {"", "2", "3", "4"};
    const char* dummy = set % 2 == 1 ? "Dummy_ripple01" : "Dummy_ripple02";
    SceneObject* centre = m_pMainScene1->FindObject(dummy);
    if (centre == nullptr) {
        WriteLog(Log(), "Scene object \"%s\" not found; what uses it is skipped\n", dummy);
        return false;
    }
    const std::string s = kSuffixes[set - 1];
    const D3DVECTOR at = centre->WorldPosition();
    m_pPond->addWave(at.x, at.y, 0, Param(("WaterAmplitude" + s).c_str()),
                     Param(("WaterWaveSpeed" + s).c_str()), Param(("WaterWaveLen" + s).c_str()),
                     0.0f, DWORD(-1), Param(("WaterWaveDampingLen" + s).c_str()));
    ++m_PondWaves;
    return true;
}

// Each found foam node gets a modifier built on the pond; the node holds a raw pointer, and
// m_FoamModifiers owns the modifier.
void ShowApp::AttachFoamModifiers() {
    if (m_pPond == nullptr) {
        return;
    }
    for (const char* name : {"Pena01", "Pena02"}) {
        if (GeomObject* foam = FindGeometry(*m_pMainScene1, name, true)) {
            auto modifier = std::make_unique<PondSurfaceModifier>(*m_pPond);
            foam->AddModifier(modifier.get());
            m_FoamModifiers.emplace_back(foam, std::move(modifier));
        }
    }
}

void ShowApp::UpdatePond() {
    if (m_pPond == nullptr || Param("EnableLightWater") > 0.0f) {
        return;
    }
    if (SceneCamera* camera = m_pMainScene1->ActiveCamera()) {
        m_pPond->update(*camera);
    }
}

HRESULT ShowApp::RenderPondEnvironment() {
    if (m_pPond == nullptr || Param("EnableLightWater") > 0.0f) {
        return S_OK;
    }
    // The water group is made visible for the reflection render, then hidden again once the render
    // succeeds.
    for (GeomObject* node : m_WaterGroup) {
        if (node != nullptr) {
            Scene::SetVisible(*node, true);
        }
    }
    const HRESULT hr = m_pPond->renderReflection({m_pMainScene1.get(), m_pMainScene2.get()});
    if (FAILED(hr)) {
        // From the next start the pond shows refraction only (a hosted run
        // leaves the stored settings alone and only remembers it itself).
        if (StoresSettings()) {
            SaveEnvironmentFallback(m_Settings, Log(), StoredSettingValues());
        } else {
            // This is kept in memory only, and ChooseWaterImages reads it the next time SetPonds
            // runs.
            m_Settings.Get("DisableEnvironment") = 1;
        }
        return hr;
    }
    for (GeomObject* node : m_WaterGroup) {
        if (node != nullptr) {
            Scene::SetVisible(*node, false);
        }
    }
    return S_OK;
}

void ShowApp::DrawPond() {
    if (m_pPond == nullptr) {
        return;
    }
    const bool refraction = Param("EnableRefraction") != 0.0f;
    const bool reflection = Param("EnableReflection") != 0.0f;
    // The alpha parameter follows the image mix; with neither image, the map alpha is left as it
    // was.
    const char* alpha = refraction && reflection ? "WaterMaterialAlphaTwoRef"
                        : refraction             ? "WaterMaterialAlphaRefraction"
                        : reflection             ? "WaterMaterialAlphaReflection"
                                                 : nullptr;
    if (alpha != nullptr) {
        m_pPond->SetMapAlpha(int(Param(alpha)));
    }
    m_pPond->draw();
}
