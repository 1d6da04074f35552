// A light of the scene: a Direct3D light whose position follows the object's
// world translation, its device index, and the objects it must not light.
#pragma once

#include "Engine/GeomEngine/SceneObject.h"

#include <string>
#include <vector>

class SceneLight : public SceneObject {
public:
    explicit SceneLight(const LightRecord& record);

    DWORD Type() const override { return kLight; }
    // Only while enabled: playback and world, then position = world translation.
    void UpdateTransform(const D3DMATRIX& parentWorld) override;

    // Enabled with the scene's device when the light is added to a scene.
    void Enable(IDirect3DDevice8* device) {
        m_device = device;
        m_enabled = true;
    }
    bool IsEnabled() const { return m_enabled; }
    IDirect3DDevice8* Device() const { return m_device; }
    // -1 while disabled.
    LONG HardwareIndex() const { return m_hardwareIndex; }
    void SetHardwareIndex(LONG index) { m_hardwareIndex = index; }

    // LightEnable at the device, when enabled and a device is known.
    void Switch(bool on);

    const D3DLIGHT8& Light() const { return m_light; }
    std::vector<std::string> ExclusionNames() const { return m_exclusionNames; }

private:
    D3DLIGHT8 m_light;
    bool m_enabled = false;
    LONG m_hardwareIndex = -1;
    IDirect3DDevice8* m_device = nullptr;
    std::vector<std::string> m_exclusionNames;
};
