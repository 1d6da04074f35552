/*
 * Answers the sound code's queries from the bound scene: a named node's world position, and the
 * active camera's view and projection; when unbound, neither finds nor applies anything.
 */
#include "app/show/ShowSoundScene.h"

#include "Engine/GeomEngine/Scene.h"

bool ShowSoundScene::FindNodePosition(const char* name, D3DVECTOR* position) {
    SceneObject* node = m_scene != nullptr ? m_scene->FindObject(name) : nullptr;
    if (node == nullptr) {
        return false;
    }
    *position = node->WorldPosition();
    return true;
}

void ShowSoundScene::ApplyCameraTransforms() {
    if (m_scene != nullptr && m_scene->ActiveCamera() != nullptr) {
        m_scene->ActiveCamera()->ApplyViewAndProjection(m_device);
    }
}
