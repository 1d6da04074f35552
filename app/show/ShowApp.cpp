/*
 * Holds the show object's helpers and teardown: lookups that log missing nodes and materials, two
 * material-map tweaks, and ReleaseSceneResource, which drops one resource together with every
 * pointer and flag that refers into it. The destructor repeats the releases that a failed start-up
 * can leave behind.
 */
#include "app/show/ShowApp.h"

#include "Engine/Effects/LensFlares.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/Pond.h"
#include "Engine/Effects/PondSurfaceModifier.h"
#include "Engine/GeomEngine/Scene.h"
#include "app/wheel/WheelAnimation.h"
#include "storage/WriteLog.h"

ShowApp::ShowApp() = default;

ShowApp::~ShowApp() {
    // Normally released at shutdown; a failed start-up may leave them.
    DetachFoamModifiers();
    // Clearing the sway list runs each PlantSway destructor, which removes its modifier from its
    // node.
    m_PlantSway.clear();
    SafeReleaseFont();
}

void ShowApp::SafeReleaseFont() {
    if (m_pFont != nullptr) {
        m_pFont->Release();
        m_pFont = nullptr;
    }
}

float ShowApp::Param(const char* name) {
    return m_ControlTable.Get(name);
}

int32_t ShowApp::Setting(const char* name) {
    return m_Settings.Get(name).AsInt();
}

GeomObject* ShowApp::FindGeometry(Scene& scene, const std::string& name, bool required) {
    SceneObject* object = scene.FindObject(name);
    // A node that exists but is not geometry counts as missing, so the static_cast is applied only
    // to geometry nodes.
    auto* geometry = object != nullptr && object->Type() == SceneObject::kGeometry
                         ? static_cast<GeomObject*>(object)
                         : nullptr;
    if (geometry == nullptr && required) {
        WriteLog(Log(), "Scene object \"%s\" not found; what uses it is skipped\n", name.c_str());
    }
    return geometry;
}

Material* ShowApp::FindShowMaterial(const std::string& name) {
    // Before the main scene exists every lookup fails and is logged; a found object that is not a
    // Material also yields null.
    Material* material =
        m_pMainScene1 != nullptr ? dynamic_cast<Material*>(m_pMainScene1->FindMaterial(name))
                                 : nullptr;
    if (material == nullptr) {
        WriteLog(Log(), "Material \"%s\" not found; what uses it is skipped\n", name.c_str());
    }
    return material;
}

void ShowApp::StartScroll(const char* material, MapSlot slot, const char* scrollU,
                          const char* scrollV) {
    if (Material* found = FindShowMaterial(material)) {
        MapOf(*found, slot).StartTextureTransform(ScrollTransform(Param(scrollU), Param(scrollV)));
    }
}

void ShowApp::SetMapAlpha(const char* material, MapSlot slot, const char* alpha) {
    if (Material* found = FindShowMaterial(material)) {
        // The tuning number is truncated to int and then to BYTE, e.g. 127.9 becomes 127.
        MapOf(*found, slot).SetMapAlpha(BYTE(int(Param(alpha))));
    }
}

void ShowApp::DetachFoamModifiers() {
    // Each modifier leaves its node's list before clear destroys the owning pointers.
    for (auto& [node, modifier] : m_FoamModifiers) {
        node->RemoveModifier(modifier.get());
    }
    m_FoamModifiers.clear();
}

void ShowApp::ReleaseSceneResource(SceneResource resource) {
    switch (resource) {
    case SceneResource::LensFlares:
        m_pLensFlares.reset();
        break;
    case SceneResource::WaterParticles1:
        m_pWaterParticles1.reset();
        m_ParticlesLastUpdate[0].reset();
        break;
    case SceneResource::WaterParticles2:
        m_pWaterParticles2.reset();
        m_ParticlesLastUpdate[1].reset();
        break;
    case SceneResource::Pond:
        // The foam rides this pond's waves.
        DetachFoamModifiers();
        m_pPond.reset();
        break;
    case SceneResource::Pond2:
        m_pPond2.reset();
        break;
    case SceneResource::Sound:
        m_Sounds.Shutdown();
        break;
    case SceneResource::MainScene1:
        // The director, camera lists, handles, wheel, sway and sound binding all refer into the
        // scenes, so they are dropped before m_pMainScene1.reset.
        m_pDirector.reset();
        m_CameraLists = CameraLists();
        m_CameraHandles.clear();
        m_pWheel.reset();
        m_PlantSway.clear();
        m_SoundScene.Bind(nullptr, nullptr);
        m_WaterGroup = {};
        m_Foam = {};
        m_pSun = nullptr;
        // These flags go false together with the node pointers they guard.
        m_PassNodesLookedUp = false;
        m_WaterGroupPrepared = false;
        m_pMainScene1.reset();
        break;
    case SceneResource::MainScene2:
        m_pMainScene2.reset();
        SafeReleaseFont();
        break;
    }
}
