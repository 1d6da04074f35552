// A tuning number changed at run time, re-applied to the live objects the same
// way scene assembly applied it at start-up.
#include "app/show/ShowApp.h"

#include "Engine/Effects/LensFlares.h"
#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/AnimationTree.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "app/wheel/WheelAnimation.h"

#include <timeapi.h>

#include <cstdio>

namespace {

// rfind from position 0 can only match at the start, so this is a prefix test: "WaterWaveLen3"
// starts with "WaterWaveLen".
bool StartsWith(const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
}

// Exact, case-sensitive match against any of the names.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

// The sway groups; a name that begins with a group's prefix and "Noise"
// retunes that group.
constexpr const char* kSwayGroups[] = {"Tree", "Cust", "Gr", "Wf", "Wf02", "Wf04"};

// A material, the map slot whose scroll it runs, and the two parameter names that restart that
// scroll.
struct Scroll {
    const char* material;
    MapSlot slot;
    const char* u;
    const char* v;
};

} // namespace

// The groups are tried in order, and the first whose test matches handles the name and returns; a
// name no group knows changes nothing. New values are read back with Param, so a group re-applies
// all of its numbers, not only the one that changed.
void ShowApp::ApplyParameter(const std::string& name) {
    if (m_pMainScene1 == nullptr) {
        return;
    }
    // Read only by the wheel branch.
    const float now = TextureSettings::CurrentTime;

    // Either prefix restarts both cloud scrolls, so retuning one map's X also restarts the other
    // map.
    if (StartsWith(name, "CloudDiffuseMapTransform") || StartsWith(name, "CloudAlphaMapTransform")) {
        // The material of node "cloud1" carries both maps.
        Material* cloud = FindShowMaterial("cloud1");
        if (cloud != nullptr) {
            MapOf(*cloud, MapSlot::Diffuse)
                .StartTextureTransform(ScrollTransform(Param("CloudDiffuseMapTransformX"),
                                                       Param("CloudDiffuseMapTransformY")));
            MapOf(*cloud, MapSlot::Alpha)
                .StartTextureTransform(ScrollTransform(Param("CloudAlphaMapTransformX"),
                                                       Param("CloudAlphaMapTransformY")));
        }
        return;
    }
    if (StartsWith(name, "Waterfall01DiffuseAlphaMapTransform")) {
        StartScroll("Waterfall01", MapSlot::DiffuseAlpha, "Waterfall01DiffuseAlphaMapTransformX",
                    "Waterfall01DiffuseAlphaMapTransformY");
        return;
    }
    // The "WaterTexCoordTrans" prefix also takes X3 to Y4, which belong to the light water below.
    if (StartsWith(name, "WaterAmplitude") || StartsWith(name, "WaterWaveLen") ||
        StartsWith(name, "WaterWaveSpeed") || StartsWith(name, "WaterWaveDampingLen") ||
        StartsWith(name, "WaterTexCoordTrans") || name == "WaterMaterialPower") {
        if (m_pPond != nullptr) {
            // Sets 3 and 4 are not made at start-up: the first time one of
            // their numbers is tuned their waves join the first two.
            const int set = name.back() == '3' ? 3 : name.back() == '4' ? 4 : 0;
            if (set != 0 && !StartsWith(name, "WaterTexCoordTrans")) {
                // Waves are only added once the first two exist; every missing set up to the tuned
                // one is added in turn, so tuning set 4 with two waves adds 3 then 4, and a
                // failure stops the loop.
                for (int next = m_PondWaves + 1; m_PondWaves >= 2 && next <= set; ++next) {
                    if (!AddPondWave(next)) {
                        break;
                    }
                }
            }
            static constexpr const char* kSuffixes[] = {"", "2", "3", "4"};
            // Every existing wave, at most four, is reset from its own numbers; wave i reads
            // suffix i, and the first reads the bare names.
            for (int i = 0; i < m_PondWaves && i < 4; ++i) {
                const std::string s = kSuffixes[i];
                m_pPond->setWave(UINT(i), Param(("WaterAmplitude" + s).c_str()),
                                 Param(("WaterWaveSpeed" + s).c_str()),
                                 Param(("WaterWaveLen" + s).c_str()), 0.0f, DWORD(-1),
                                 Param(("WaterWaveDampingLen" + s).c_str()));
            }
            m_pPond->SetTexCoordOffsets(Param("WaterTexCoordTransX"), Param("WaterTexCoordTransY"),
                                        Param("WaterTexCoordTransX2"),
                                        Param("WaterTexCoordTransY2"));
        }
        // Transforms 3 and 4 are the light water's pair, as 1 and 2 are the
        // pond's.
        if (m_pPond2 != nullptr) {
            m_pPond2->SetTexCoordOffsets(
                Param("WaterTexCoordTransX3"), Param("WaterTexCoordTransY3"),
                Param("WaterTexCoordTransX4"), Param("WaterTexCoordTransY4"));
        }
        // The material power is set even when there is no pond.
        if (Material* water = FindShowMaterial("Water01")) {
            water->LightingMaterial().Power = Param("WaterMaterialPower");
        }
        return;
    }
    for (const char* group : kSwayGroups) {
        // No group name becomes a prefix of another once "Noise" is added, so "Wf02Noise" never
        // matches "WfNoise".
        if (StartsWith(name, (std::string(group) + "Noise").c_str())) {
            for (const std::unique_ptr<PlantSway>& sway : m_PlantSway) {
                // Each sway of that group rereads its settings from the whole table.
                if (sway->Prefix() == group) {
                    sway->Configure(m_ControlTable);
                }
            }
            return;
        }
    }
    if (IsOneOf(name, {"CameraSpeed", "CameraAnim"})) {
        if (SceneCamera* camera = m_pMainScene1->ActiveCamera()) {
            // The float is truncated, so 3.7 plays frames 3 to 23.
            const DWORD from = DWORD(int(Param("CameraAnim")));
            // Plays once and rests on the last frame, for the tuner to look at.
            ::StartAnimation<SceneObject>(*camera, from, from + 20, 0, Param("CameraSpeed"), 1,
                                          timeGetTime());
        }
        return;
    }
    if (IsOneOf(name, {"CameraNo", "CameraAnimStart", "CameraAnimEnd"})) {
        char cameraName[32];
        // CameraNo 7 gives "Camera07"; the object is used only if it really is a camera, and both
        // scenes switch to it.
        std::snprintf(cameraName, sizeof(cameraName), "Camera%02d", int(Param("CameraNo")));
        SceneObject* object = m_pMainScene1->FindObject(cameraName);
        if (object != nullptr && object->Type() == SceneObject::kCamera) {
            auto* camera = static_cast<SceneCamera*>(object);
            m_pMainScene1->SetActiveCamera(camera);
            m_pMainScene2->SetActiveCamera(camera);
            // An end frame of 0 or less just switches the camera without animating it.
            if (Param("CameraAnimEnd") > 0.0f) {
                ::StartAnimation<SceneObject>(*camera, DWORD(int(Param("CameraAnimStart"))),
                                              DWORD(int(Param("CameraAnimEnd"))), 0,
                                              Param("CameraSpeed"), 1, timeGetTime());
            }
        }
        return;
    }
    if (StartsWith(name, "WP1") || StartsWith(name, "WP2")) {
        // The third character picks the particle system: "WP1..." gives 1, and anything starting
        // with "WP2" gives 2.
        ConfigureParticles(name[2] == '1' ? 1 : 2);
        return;
    }
    if (StartsWith(name, "Koleso")) {
        if (m_pWheel != nullptr) {
            // This only restarts the light maps at the current time; the period and speed stay as
            // the wheel fixed them on its first frame.
            m_pWheel->SyncWheelTextures(now);
        }
        return;
    }
    if (IsOneOf(name, {"LensFlaresHideTime", "LensFlaresShowTime"})) {
        if (m_pLensFlares != nullptr) {
            m_pLensFlares->SetTimes(DWORD(int(Param("LensFlaresHideTime"))),
                                    DWORD(int(Param("LensFlaresShowTime"))));
        }
        return;
    }
    static constexpr Scroll kScrolls[] = {
        {"Pena 01", MapSlot::Diffuse, "Pena01AnimX", "Pena01AnimY"},
        {"Pena 02", MapSlot::Diffuse, "Pena02AnimX", "Pena02AnimY"},
        {"Waterlight 01", MapSlot::DiffuseAlpha, "LightWater01AnimX", "LightWater01AnimY"},
        {"Waterlight 02", MapSlot::DiffuseAlpha, "LightWater02AnimX", "LightWater02AnimY"},
    };
    for (const Scroll& scroll : kScrolls) {
        // Only the exact X or Y names match here.
        if (name == scroll.u || name == scroll.v) {
            StartScroll(scroll.material, scroll.slot, scroll.u, scroll.v);
            return;
        }
    }
    // Either name re-applies both alphas.
    if (IsOneOf(name, {"Waterlight01Alpha", "Waterlight02Alpha"})) {
        SetMapAlpha("Waterlight 01", MapSlot::DiffuseAlpha, "Waterlight01Alpha");
        SetMapAlpha("Waterlight 02", MapSlot::DiffuseAlpha, "Waterlight02Alpha");
        return;
    }
    if (name == "BoatAnimSpeed") {
        if (SceneObject* boat = m_pMainScene1->FindObject("Boat_01")) {
            ::SetAnimationSpeed<SceneObject>(*boat, Param("BoatAnimSpeed"), timeGetTime());
        }
        return;
    }
    // Any of these re-applies every sound distance from the table.
    if (StartsWith(name, "Waterfall01Sound") || StartsWith(name, "Waterfall02Sound") ||
        StartsWith(name, "PondSound") || StartsWith(name, "NatureSound")) {
        m_Sounds.ApplyDistances(m_ControlTable);
    }
}
