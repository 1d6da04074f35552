// The water wheel "Koleso" of the main scene: it turns about its local y axis
// at the speed of "KolesoAnimSpeed" (one revolution in 4 / speed seconds),
// and with lightmaps on its baked light maps are restarted at every
// revolution so that they stay in step with the geometry.  Nodes and
// materials the scene lacks are skipped and logged once each.
#pragma once

#include "app/wheel/MissingNameLog.h"
#include "app/wheel/WheelMaterials.h"
#include "app/wheel/WheelTextureSync.h"

#include <d3d8.h>

class ControlTable;
class Scene;
class SceneObject;

class WheelAnimation {
public:
    // Both must outlive the animation.
    WheelAnimation(Scene& mainScene, ControlTable& params);

    // Start-up, after the scene has loaded: the per-blade and per-spoke
    // material copies and wrap addressing for the shaft's scrolling light
    // map.  Does nothing when TextureSettings::LightmapSwitch is off.
    void CloneWheelMaterials();

    // At the start of each frame's update, with the frame's scene time in
    // seconds (also TextureSettings::CurrentTime, which the texture maps
    // read).  The first frame fixes the period, the node and its rest
    // matrix; a revolution starts on the first frame and whenever more than
    // one period has passed since the last start; the node's local matrix
    // becomes the rotation by the angle turned since then, applied before
    // the rest matrix, so its children turn with it.
    void UpdateFrame(float sceneTime);

    // Restarts the light-map animations at a revolution start; nothing when
    // lightmaps are off.
    void SyncWheelTextures(float sceneTime);

    // The wheel's period (seconds per revolution) and angular speed (radians
    // per second), fixed on the first frame; 0 before it.
    float Period() const { return m_Period; }
    float AngularSpeed() const { return m_AngularSpeed; }
    float LastRevolutionStart() const { return m_LastRevolutionStart; }
    const WheelMaterials& Materials() const { return m_Materials; }

private:
    void StartFirstFrame();

    Scene& m_Scene;
    ControlTable& m_Params;
    MissingNameLog m_Missing;
    WheelMaterials m_Materials;
    WheelTextureSync m_TextureSync;
    bool m_Started = false;
    float m_Period = 0;
    float m_AngularSpeed = 0;
    float m_LastRevolutionStart = 0;
    SceneObject* m_Wheel = nullptr;
    D3DMATRIX m_RestMatrix{};
};
