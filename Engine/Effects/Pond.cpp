#include "Engine/Effects/Pond.h"

#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <timeapi.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const char kSourcePath[] = ".\\Engine\\Effects\\Pond";
constexpr unsigned kVertexBufferLine = 96;
constexpr unsigned kIndexBufferLine = 104;
constexpr unsigned kCopyLine = 121;

} // namespace

Pond::Pond(IDirect3DDevice8* device, const D3DXMATRIX* world, const D3DMATERIAL8& material,
           bool reflection, bool refraction)
    : m_pDevice(device), m_pWorld(world), m_Material(material), m_Reflection(reflection),
      m_Refraction(refraction) {}

Pond::~Pond() {
    WriteLog(g_Log, " Delete m_pWaterVertices1\n");
    m_Simulation = PondSimulation();
    WriteLog(g_Log, " Delete m_pPondVB\n");
    if (m_pPondVB)
        m_pPondVB->Release();
    if (m_pPondIB)
        m_pPondIB->Release();
}

DWORD Pond::Fvf() const {
    return D3DFVF_XYZ | D3DFVF_NORMAL | (m_Reflection && m_Refraction ? D3DFVF_TEX2 : D3DFVF_TEX1);
}

UINT Pond::VertexSize() const {
    return m_Reflection && m_Refraction ? 40u : 32u;
}

HRESULT Pond::Create(const PondMesh& mesh) {
    const UINT size = VertexSize();
    m_VertexCount = mesh.vertexCount;
    m_TriangleCount = mesh.indexCount / 3;
    const UINT indexBytes = (mesh.indexCount * sizeof(WORD)) & ~1u;

    HRESULT hr =
        m_pDevice->CreateVertexBuffer(m_VertexCount * size, 0, Fvf(), D3DPOOL_MANAGED, &m_pPondVB);
    if (FAILED(hr)) {
        m_pPondVB = nullptr;
        WriteLog(g_Log, "Error in %s, line %u\n", kSourcePath, kVertexBufferLine);
        return hr;
    }
    hr = m_pDevice->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pPondIB);
    if (FAILED(hr)) {
        m_pPondIB = nullptr;
        WriteLog(g_Log, "Error in %s, line %u\n", kSourcePath, kIndexBufferLine);
        return hr;
    }

    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    if (FAILED(hr = m_pPondVB->Lock(0, 0, &vertices, 0)) ||
        FAILED(hr = m_pPondIB->Lock(0, 0, &indices, 0))) {
        if (vertices)
            m_pPondVB->Unlock();
        WriteLog(g_Log, "Error in %s, line %u\n", kSourcePath, kCopyLine);
        return hr;
    }
    // Vertex by vertex, the smaller of the two sizes each.
    const UINT copied = std::min(size, mesh.vertexSize);
    for (UINT i = 0; i < m_VertexCount; ++i)
        std::memcpy(vertices + i * size, mesh.vertices + i * mesh.vertexSize, copied);
    std::memcpy(indices, mesh.indices, indexBytes);
    m_Simulation.Load(vertices, m_VertexCount, size, reinterpret_cast<const WORD*>(indices),
                      indexBytes / sizeof(WORD), timeGetTime());
    m_pPondIB->Unlock();
    m_pPondVB->Unlock();
    return D3D_OK;
}

void Pond::addWave(float x, float y, BYTE front, float amplitude, float speed, float waveLength,
                   float pulseLength, DWORD lifetimeMs, float dampingLength) {
    m_Simulation.AddWave(*m_pWorld, x, y, front, amplitude, speed, waveLength, pulseLength,
                         lifetimeMs, dampingLength);
}

void Pond::setWave(UINT index, float amplitude, float speed, float waveLength, float pulseLength,
                   DWORD lifetimeMs, float dampingLength) {
    m_Simulation.SetWave(index, amplitude, speed, waveLength, pulseLength, lifetimeMs,
                         dampingLength);
}

void Pond::update(const D3DXVECTOR3& eye) {
    if (!m_pPondVB)
        return;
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
        pondView.world = *m_pWorld;
        pondView.eye = eye;
        D3DXMatrixMultiply(&worldView, m_pWorld, &view);
        D3DXMatrixMultiply(&pondView.worldViewProjection, &worldView, &projection);
        m_Simulation.UpdateReflection(pondView, m_ReflectionScale[0], m_ReflectionScale[1]);
    }
    if (m_Refraction)
        m_Simulation.UpdateRefraction(m_RefractionScale[0], m_RefractionScale[1]);

    BYTE* vertices = nullptr;
    if (FAILED(m_pPondVB->Lock(0, 0, &vertices, 0)))
        return; // this frame's write is skipped
    m_Simulation.Write(vertices, VertexSize(), m_Reflection, m_Refraction);
    m_pPondVB->Unlock();
}

void Pond::draw(const std::function<void(IDirect3DDevice8*)>& applyPass) {
    if (!m_pPondVB || !m_pPondIB)
        return;
    m_pDevice->SetTransform(D3DTS_WORLD, m_pWorld);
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
    if (applyPass)
        applyPass(m_pDevice);
    m_pDevice->SetStreamSource(0, m_pPondVB, VertexSize());
    m_pDevice->SetIndices(m_pPondIB, 0);
    m_pDevice->SetVertexShader(Fvf());
    m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_VertexCount, 0, m_TriangleCount);
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->SetRenderState(kSaved[i], saved[i]);
}
