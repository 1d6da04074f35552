#include "app/wheel/WheelAnimation.h"

#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "storage/ControlTable.h"
#include "storage/ProcessLog.h"

#include <d3dx8math.h>

#include <cmath>
#include <numbers>

namespace {

// Rotation by angle about the local y axis, then the rest matrix.
D3DXMATRIX TurnedMatrix(float angle, const D3DMATRIX& rest) {
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    rotation._11 = std::cos(angle);
    rotation._13 = -std::sin(angle);
    rotation._31 = std::sin(angle);
    rotation._33 = std::cos(angle);
    const D3DXMATRIX restMatrix(rest);
    D3DXMATRIX turned;
    D3DXMatrixMultiply(&turned, &rotation, &restMatrix);
    return turned;
}

} // namespace

WheelAnimation::WheelAnimation(Scene& mainScene, ControlTable& params)
    : m_Scene(mainScene), m_Params(params), m_Missing(g_Log),
      m_TextureSync(mainScene, params, m_Materials, m_Missing) {}

void WheelAnimation::CloneWheelMaterials() {
    if (!TextureSettings::LightmapSwitch)
        return;
    m_Materials.Clone(m_Scene, m_Missing);
    // The shaft's light map scrolls round the shaft, so it must repeat.
    if (auto* shaft = dynamic_cast<Material*>(m_Scene.FindMaterial("wood02_Val02_1")))
        shaft->Light().SetAddress(D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
    else
        m_Missing.Report("wood02_Val02_1");
}

void WheelAnimation::StartFirstFrame() {
    m_Started = true;
    m_Period = 4.0f / m_Params.Get("KolesoAnimSpeed");
    m_AngularSpeed = 2.0f * std::numbers::pi_v<float> / m_Period;
    m_Wheel = m_Scene.FindObject("Koleso");
    if (m_Wheel != nullptr)
        m_RestMatrix = m_Wheel->Local();
    else
        m_Missing.Report("Koleso");
}

void WheelAnimation::UpdateFrame(float sceneTime) {
    // The first frame always starts a revolution, whatever the clock reads:
    // the light maps must run from the first frame on.
    const bool first = !m_Started;
    if (first)
        StartFirstFrame();
    if (first || sceneTime - m_LastRevolutionStart > m_Period) {
        m_LastRevolutionStart = sceneTime;
        SyncWheelTextures(sceneTime);
    }
    if (m_Wheel == nullptr)
        return;
    const float angle = (sceneTime - m_LastRevolutionStart) * m_AngularSpeed;
    m_Wheel->SetLocal(TurnedMatrix(angle, m_RestMatrix));
}

void WheelAnimation::SyncWheelTextures(float sceneTime) {
    if (!TextureSettings::LightmapSwitch)
        return;
    m_TextureSync.Restart(sceneTime);
}
