/*
 * Builds and runs the water surface on a Direct3D 8 device. Create copies the mesh into managed
 * vertex and index buffers and loads the simulation. Each frame, update advances the waves,
 * recomputes the texture coordinates and rewrites the vertex buffer; renderReflection fills the
 * reflection texture, limited to what the camera sees; draw renders the surface with alpha
 * blending. The world matrix, material and refraction map are held by reference. The reflection
 * and refraction flags fix the vertex layout (one or two coordinate sets), and update and draw do
 * nothing until the buffers exist.
 */
#include "Engine/Effects/Pond.h"

#include "Engine/Effects/PondEffect.h"
#include "Engine/Effects/PondErrors.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneCamera.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <timeapi.h>

#include <algorithm>
#include <cstring>
#include <iterator>

Pond::Pond(IDirect3DDevice8* device, const D3DMATRIX& world, const D3DMATERIAL8& material,
           EffectMap& refraction, bool reflection, bool refractionOn)
    : m_pDevice(device), m_World(world), m_Material(material), m_RefractionMap(refraction),
      m_Reflection(reflection), m_Refraction(refractionOn),
      m_pReflection(std::make_unique<PondReflection>(device)) {}

Pond::~Pond() {
    WriteLog(g_Log, " Delete m_pWaterVertices1\n");
    // Assigning a default-constructed simulation replaces the loaded one at this point, between
    // the two log lines.
    m_Simulation = PondSimulation();
    WriteLog(g_Log, " Delete m_pPondVB\n");
    if (m_pPondVB)
        m_pPondVB->Release();
    if (m_pPondIB)
        m_pPondIB->Release();
    // Members are destroyed in reverse order, so m_pEffect would go first; these explicit resets
    // release the reflection before the effect.
    m_pReflection.reset();
    m_pEffect.reset();
}

DWORD Pond::Fvf() const {
    // Position and normal take 24 bytes and each coordinate set takes 8, which gives the 32 or 40
    // bytes that VertexSize returns.
    return D3DFVF_XYZ | D3DFVF_NORMAL | (TwoSets() ? D3DFVF_TEX2 : D3DFVF_TEX1);
}

UINT Pond::VertexSize() const {
    return TwoSets() ? 40u : 32u;
}

void Pond::SetTexCoordOffsets(float x1, float y1, float x2, float y2) {
    m_ReflectionScale[0] = x1, m_ReflectionScale[1] = y1;
    m_RefractionScale[0] = x2, m_RefractionScale[1] = y2;
}

HRESULT Pond::Create(const PondMesh& mesh) {
    // This can switch reflection off. It must run before VertexSize and Fvf are read below,
    // because TwoSets depends on the flag.
    if (m_Reflection)
        m_Reflection = m_pReflection->Create(m_Refraction);
    // When reflection is off or failed, Map() is null and CreatePondEffect picks an effect without
    // reflection.
    m_pEffect = CreatePondEffect(m_pDevice, m_pReflection->Map(), m_RefractionMap, m_Refraction);

    const UINT size = VertexSize();
    m_VertexCount = mesh.vertexCount;
    // Integer division drops leftover indices: 10 indices make 3 triangles.
    m_TriangleCount = mesh.indexCount / 3;
    const UINT indexBytes = (mesh.indexCount * sizeof(WORD)) & ~1u;

    HRESULT hr =
        m_pDevice->CreateVertexBuffer(m_VertexCount * size, 0, Fvf(), D3DPOOL_MANAGED, &m_pPondVB);
    if (FAILED(hr)) {
        // The pointer is cleared so that draw, update and the destructor skip the buffer.
        m_pPondVB = nullptr;
        LogPondError(PondErrorLine::kVertexBuffer);
        return hr;
    }
    hr = m_pDevice->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pPondIB);
    if (FAILED(hr)) {
        m_pPondIB = nullptr;
        LogPondError(PondErrorLine::kIndexBuffer);
        return hr;
    }

    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    // The index buffer is locked only if the vertex lock worked. On failure, only a vertex buffer
    // that was actually locked is unlocked.
    if (FAILED(hr = m_pPondVB->Lock(0, 0, &vertices, 0)) ||
        FAILED(hr = m_pPondIB->Lock(0, 0, &indices, 0))) {
        if (vertices)
            m_pPondVB->Unlock();
        LogPondError(PondErrorLine::kCopy);
        return hr;
    }
    // Vertex by vertex, the smaller of the two sizes each.
    const UINT copied = std::min(size, mesh.vertexSize);
    for (UINT i = 0; i < m_VertexCount; ++i)
        std::memcpy(vertices + i * size, mesh.vertices + i * mesh.vertexSize, copied);
    std::memcpy(indices, mesh.indices, indexBytes);
    // This CPU copy of the indices is what VisibleReflection uses to find the bounds.
    m_Indices.assign(mesh.indices, mesh.indices + indexBytes / sizeof(WORD));
    // The simulation is loaded while both buffers are still locked, reading their contents along
    // with the current time in milliseconds.
    m_Simulation.Load(vertices, m_VertexCount, size, reinterpret_cast<const WORD*>(indices),
                      indexBytes / sizeof(WORD), timeGetTime());
    m_pPondIB->Unlock();
    m_pPondVB->Unlock();
    return D3D_OK;
}

void Pond::addWave(float x, float y, BYTE front, float amplitude, float speed, float waveLength,
                   float pulseLength, DWORD lifetimeMs, float dampingLength) {
    // m_World is converted on every call, so later changes to the node's world matrix are seen.
    m_Simulation.AddWave(D3DXMATRIX(m_World), x, y, front, amplitude, speed, waveLength,
                         pulseLength, lifetimeMs, dampingLength);
}

void Pond::setWave(UINT index, float amplitude, float speed, float waveLength, float pulseLength,
                   DWORD lifetimeMs, float dampingLength) {
    m_Simulation.SetWave(index, amplitude, speed, waveLength, pulseLength, lifetimeMs,
                         dampingLength);
}

void Pond::update(const SceneCamera& camera) {
    const D3DMATRIX& eye = camera.World();
    // In Direct3D's row-vector matrices the fourth row holds the translation, which is the
    // camera's world position.
    update(D3DXVECTOR3(eye._41, eye._42, eye._43));
}

void Pond::update(const D3DXVECTOR3& eye) {
    // Nothing runs before Create has made the vertex buffer.
    if (!m_pPondVB)
        return;
    // Without waves the surface is not recomputed, but the coordinates and the buffer write below
    // still run.
    if (!m_Simulation.Waves().empty()) {
        m_Simulation.UpdateWaves(timeGetTime());
        m_Simulation.UpdateSurface();
    }
    if (m_Reflection) {
        D3DVIEWPORT8 viewport{};
        m_pDevice->GetViewport(&viewport);
        D3DXMATRIX view, projection, worldView;
        m_pDevice->GetTransform(D3DTS_VIEW, &view);
        m_pDevice->GetTransform(D3DTS_PROJECTION, &projection);
        PondView pondView;
        pondView.width = viewport.Width;
        pondView.height = viewport.Height;
        pondView.world = D3DXMATRIX(m_World);
        pondView.eye = eye;
        // The product is world, then view, then projection, the order row vectors need, taken from
        // the device's current transforms.
        D3DXMatrixMultiply(&worldView, &pondView.world, &view);
        D3DXMatrixMultiply(&pondView.worldViewProjection, &worldView, &projection);
        m_Simulation.UpdateReflection(pondView, m_ReflectionScale[0], m_ReflectionScale[1]);
    }
    if (m_Refraction)
        m_Simulation.UpdateRefraction(m_RefractionScale[0], m_RefractionScale[1]);

    BYTE* vertices = nullptr;
    if (FAILED(m_pPondVB->Lock(0, 0, &vertices, 0)))
        return; // this frame's write is skipped
    // The buffer is rewritten every frame, even when the surface did not move.
    m_Simulation.Write(vertices, VertexSize(), m_Reflection, m_Refraction);
    m_pPondVB->Unlock();
}

TexCoordBounds Pond::VisibleReflection(const SceneCamera& camera) {
    // The view the surface is drawn with: the camera as this frame updated
    // it, while the coordinates took the view of the update.
    const D3DXMATRIX view = camera.ComputeView();
    // The order here is world, view, projection, the same as in update.
    const D3DXMATRIX m = D3DXMATRIX(m_World) * view * camera.Projection();
    const std::vector<WaterVertex>& vertices = m_Simulation.Vertices();
    std::vector<ClipVertex>& clip = m_ClipVertices;
    clip.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const WaterVertex& v = vertices[i];
        // Each vertex is transformed to clip space with w kept, and its second coordinate set is
        // carried along for the bounds.
        clip[i] = {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41,
                   v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
                   v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43,
                   v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44,
                   v.tu2,
                   v.tv2};
    }
    // m_ClipOutside is scratch space reused from frame to frame.
    return VisibleTexCoordBounds(clip, m_Indices, m_ClipOutside);
}

HRESULT Pond::renderReflection(const std::vector<Scene*>& scenes) {
    // With reflection off this returns 0, which is D3D_OK, and nothing is drawn.
    if (!m_Reflection)
        return 0;
    // Only the first scene's camera is used; an empty list or a null first scene gives no camera.
    const SceneCamera* camera =
        scenes.empty() || !scenes.front() ? nullptr : scenes.front()->ActiveCamera();
    // Without a camera the coordinates follow whatever view the device had:
    // the whole texture is drawn.
    if (!ReflectionWindowing() || camera == nullptr)
        return m_pReflection->Render(m_World, scenes);
    // The bounds are stored so that ReflectionBounds can report them.
    m_ReflectionBounds = VisibleReflection(*camera);
    const DiffuseMap& map = *m_pReflection->Map();
    // The wrap flags tell ReflectionWindow whether the map repeats in u and in v.
    const std::vector<TexelRect> window = ReflectionWindow(
        m_ReflectionBounds, m_pReflection->Width(), m_pReflection->Height(),
        ReflectionWindowMargin(), map.AddressU() == D3DTADDRESS_WRAP,
        map.AddressV() == D3DTADDRESS_WRAP);
    // When nothing is visible the pass is skipped and the texture keeps its last contents.
    if (window.empty())
        return D3D_OK;
    return m_pReflection->Render(m_World, scenes, window);
}

void Pond::draw() {
    if (!m_pPondVB || !m_pPondIB)
        return;
    m_pDevice->SetTransform(D3DTS_WORLD, &m_World);
    // These four states are read first and put back after the draw.
    static constexpr D3DRENDERSTATETYPE kSaved[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
                                                    D3DRS_DESTBLEND, D3DRS_CULLMODE};
    DWORD saved[std::size(kSaved)];
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->GetRenderState(kSaved[i], &saved[i]);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_pDevice->SetMaterial(&m_Material);
    if (DiffuseMap* map = m_pReflection->Map())
        map->SetMapAlpha(static_cast<BYTE>(std::clamp(m_MapAlpha, 0, 255)));
    if (m_pEffect)
        m_pEffect->applyPass(m_pDevice, 0);
    m_pDevice->SetStreamSource(0, m_pPondVB, VertexSize());
    m_pDevice->SetIndices(m_pPondIB, 0);
    m_pDevice->SetVertexShader(Fvf());
    // The arguments are: minimum index 0, all vertices, start index 0, and one primitive per whole
    // triangle.
    m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_VertexCount, 0, m_TriangleCount);
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->SetRenderState(kSaved[i], saved[i]);
}
