// The main scene as the positional sounds see it: dummy positions and the
// active camera.
#pragma once

#include "sound/SoundScene.h"

#include <d3d8.h>

class Scene;

class ShowSoundScene final : public SoundScene {
public:
    void Bind(Scene* scene, IDirect3DDevice8* device) {
        m_scene = scene;
        m_device = device;
    }
    bool FindNodePosition(const char* name, D3DVECTOR* position) override;
    void ApplyCameraTransforms() override;

private:
    Scene* m_scene = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};
