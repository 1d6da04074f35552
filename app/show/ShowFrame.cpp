// The frame: the update that turns the wheel and runs the camera director,
// and the render passes that draw the scenes and the special objects in their
// fixed order with fixed render states.
#include "app/show/ShowApp.h"

#include "Engine/Effects/LensFlares.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneModifier.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "app/wheel/WheelAnimation.h"

#include <timeapi.h>

namespace {

// Drawn in their own pass, in this order.
constexpr const char* kWaterGroupNames[] = {"Waterfall0",  "Waterfall02",  "Waterfall03",
                                            "Waterfall04", "Waterstone01", "Waterstone02",
                                            "Waterstone03"};
// LookUpPassNodes fills slot i of m_WaterGroup and m_Foam from entry i of these tables, so each
// table needs at least as many names as its array has slots.
constexpr const char* kFoamNames[] = {"Pena01", "Pena02"};

// One Draw call per index of the node's current mesh list, in index order.
void DrawNode(IDirect3DDevice8* device, GeomObject& node) {
    for (UINT mesh = 0; mesh < node.CurrentMeshes().size(); ++mesh) {
        node.Draw(device, mesh);
    }
}

// Shows the nodes, draws each, hides them again.
template <size_t N>
void DrawHiddenNodes(IDirect3DDevice8* device, std::array<GeomObject*, N>& nodes) {
    // A null slot, left by a name the lookup did not find, is skipped; every drawn node ends
    // hidden, whatever its visibility was before.
    for (GeomObject* node : nodes) {
        if (node != nullptr) {
            Scene::SetVisible(*node, true);
            DrawNode(device, *node);
            Scene::SetVisible(*node, false);
        }
    }
}

} // namespace

// Turns the millisecond system clock into seconds (12345 ms gives 12.345) and publishes it as
// TextureSettings::CurrentTime, which the particle and parameter code read back, before the wheel
// and camera director move; with no main scene nothing happens and it still reports success.
HRESULT ShowApp::UpdateScene() {
    if (m_pMainScene1 == nullptr) {
        return S_OK;
    }
    const float sceneTime = float(timeGetTime()) * 0.001f;
    TextureSettings::CurrentTime = sceneTime;
    // The modifier clock takes GetTime, not the system-clock seconds above.
    SceneModifier::SetClock(GetTime());
    if (m_pWheel != nullptr) {
        m_pWheel->UpdateFrame(sceneTime);
    }
    if (m_pDirector != nullptr) {
        m_pDirector->UpdateCameraDirector();
    }
    return S_OK;
}

// The flag is set before searching, so the lookups run on the first DrawScene only, whatever they
// find.
void ShowApp::LookUpPassNodes() {
    if (m_PassNodesLookedUp) {
        return;
    }
    m_PassNodesLookedUp = true;
    for (size_t i = 0; i < m_WaterGroup.size(); ++i) {
        m_WaterGroup[i] = FindGeometry(*m_pMainScene1, kWaterGroupNames[i], false);
    }
    for (size_t i = 0; i < m_Foam.size(); ++i) {
        m_Foam[i] = FindGeometry(*m_pMainScene1, kFoamNames[i], false);
    }
    m_pSun = FindGeometry(*m_pMainScene1, "Sun01", false);
}

// Each stage is bracketed by BeginPass and EndPass for the observer. A failed reflection render
// ends the frame with its error once its pass is closed, so nothing after it is drawn.
HRESULT ShowApp::DrawScene() {
    if (m_pMainScene1 == nullptr) {
        return S_OK;
    }
    LookUpPassNodes();
    // Without an active camera the frame still draws, but the flares and the sound update are
    // skipped.
    SceneCamera* camera = m_pMainScene1->ActiveCamera();
    if (camera != nullptr) {
        camera->ApplyViewAndProjection(m_pd3dDevice);
    }
    // The pond moves its waves before the scenes are updated, so the foam
    // that rides them follows this frame's waves; its reflection coordinates
    // take the camera as it stood before the update.
    UpdatePond();
    BeginPass(FramePass::SceneUpdate);
    m_pMainScene1->UpdateHierarchy();
    m_pMainScene2->UpdateHierarchy();
    EndPass(FramePass::SceneUpdate);

    BeginPass(FramePass::Reflection);
    const HRESULT environment = RenderPondEnvironment();
    EndPass(FramePass::Reflection);
    if (FAILED(environment)) {
        return environment;
    }
    BeginPass(FramePass::MainScene);
    m_pMainScene1->Draw(m_pd3dDevice);
    EndPass(FramePass::MainScene);
    BeginPass(FramePass::Pond);
    DrawPond();
    EndPass(FramePass::Pond);
    BeginPass(FramePass::Foam);
    DrawFoam();
    EndPass(FramePass::Foam);
    BeginPass(FramePass::Background);
    m_pMainScene2->Draw(m_pd3dDevice);
    EndPass(FramePass::Background);
    BeginPass(FramePass::WaterGroup);
    DrawWaterGroup();
    EndPass(FramePass::WaterGroup);

    // Alpha test and blending go off and depth test goes on for the flares, whatever the earlier
    // passes left; alpha test comes back on for the sun and particles.
    m_pd3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    BeginPass(FramePass::Flares);
    if (m_pLensFlares != nullptr && camera != nullptr) {
        const D3DVECTOR eye = camera->WorldPosition();
        m_pLensFlares->Render(D3DXVECTOR3(eye.x, eye.y, eye.z));
    }
    EndPass(FramePass::Flares);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    BeginPass(FramePass::Sun);
    DrawSun();
    EndPass(FramePass::Sun);
    BeginPass(FramePass::Particles);
    UpdateAndDrawParticles();
    EndPass(FramePass::Particles);
    // Sounds follow the camera's world, view and projection after the draw.
    if (camera != nullptr) {
        m_Sounds.UpdateFrame(camera->World(), camera->View(), camera->Projection());
    }
    return S_OK;
}

// With no observer set, both pass marks do nothing.
void ShowApp::BeginPass(FramePass pass) {
    if (m_pPassObserver != nullptr) {
        m_pPassObserver->PassBegins(pass);
    }
}

void ShowApp::EndPass(FramePass pass) {
    if (m_pPassObserver != nullptr) {
        m_pPassObserver->PassEnds(pass);
    }
}

// Blending stays on after this pass; nothing here resets it.
void ShowApp::DrawFoam() {
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawHiddenNodes(m_pd3dDevice, m_Foam);
}

void ShowApp::DrawWaterGroup() {
    // Only the first slot is tested: if "Waterfall0" was not found, the whole group is skipped,
    // even when later names were found.
    if (m_WaterGroup[0] == nullptr) {
        return;
    }
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Depth writes are switched off per node once, on the first drawn frame, and are not switched
    // back.
    if (!m_WaterGroupPrepared) {
        m_WaterGroupPrepared = true;
        for (GeomObject* node : m_WaterGroup) {
            if (node != nullptr) {
                node->SetZWrite(FALSE);
            }
        }
    }
    DrawHiddenNodes(m_pd3dDevice, m_WaterGroup);
}

void ShowApp::DrawSun() {
    if (m_pSun == nullptr) {
        return;
    }
    // The sun is added onto the frame (destination factor one) without writing depth; the
    // destination factor and depth writes are then put back for the passes that follow.
    m_pd3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    std::array<GeomObject*, 1> sun = {m_pSun};
    DrawHiddenNodes(m_pd3dDevice, sun);
    m_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pd3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void ShowApp::UpdateAndDrawParticles() {
    const float sceneTime = TextureSettings::CurrentTime;
    for (int which = 1; which <= 2; ++which) {
        ParticleSystem* system = WaterParticles(which);
        if (system == nullptr) {
            continue;
        }
        // System 1 keeps its last update time in slot 0, and system 2 in slot 1.
        std::optional<float>& last = m_ParticlesLastUpdate[size_t(which - 1)];
        // A system's first update gets a step of zero, because value_or returns sceneTime itself;
        // later steps are the seconds since its last update, e.g. 10.50 then 10.52 gives 0.02.
        system->Update(sceneTime - last.value_or(sceneTime));
        last = sceneTime;
        system->Render();
    }
}
