// The live water surface on the device: the pond's own vertex and index
// buffers filled from the water mesh, the simulation run on them each frame,
// and the surface drawn with alpha blending through one effect pass.
#pragma once

#include "Engine/Effects/PondSimulation.h"

#include <windows.h>
#include <d3d8.h>

#include <functional>

// The water node's first mesh, as the pond reads it once at creation.
struct PondMesh {
    const BYTE* vertices = nullptr;
    UINT vertexCount = 0;
    UINT vertexSize = 0;
    const WORD* indices = nullptr;
    UINT indexCount = 0;
};

class Pond {
public:
    // world points at the water node's world matrix and must outlive the pond.
    Pond(IDirect3DDevice8* device, const D3DXMATRIX* world, const D3DMATERIAL8& material,
         bool reflection, bool refraction);
    ~Pond();
    Pond(const Pond&) = delete;
    Pond& operator=(const Pond&) = delete;

    // Creates both buffers, copies the mesh into them and loads the
    // simulation.  A failure is logged with this file's line; the caller
    // then ends the run through the error report.
    HRESULT Create(const PondMesh& mesh);

    void addWave(float x, float y, BYTE front, float amplitude, float speed, float waveLength,
                 float pulseLength, DWORD lifetimeMs, float dampingLength);
    void setWave(UINT index, float amplitude, float speed, float waveLength, float pulseLength,
                 DWORD lifetimeMs, float dampingLength);

    // The frame's simulation for a camera at eye (world space).
    void update(const D3DXVECTOR3& eye);
    // Draws the surface; applyPass sets up the effect's single pass.
    void draw(const std::function<void(IDirect3DDevice8*)>& applyPass);

    float heightAt(float x, float y, float z) const { return m_Simulation.HeightAt(x, y, z); }

    void SetMapAlpha(int alpha) { m_MapAlpha = alpha; }
    int MapAlpha() const { return m_MapAlpha; }
    void SetReflectionScale(float x, float y) {
        m_ReflectionScale[0] = x, m_ReflectionScale[1] = y;
    }
    void SetRefractionScale(float x, float y) {
        m_RefractionScale[0] = x, m_RefractionScale[1] = y;
    }
    void SetReflection(bool on) { m_Reflection = on; }

    DWORD Fvf() const;
    UINT VertexSize() const;
    IDirect3DVertexBuffer8* VertexBuffer() const { return m_pPondVB; }
    IDirect3DIndexBuffer8* IndexBuffer() const { return m_pPondIB; }
    const PondSimulation& Simulation() const { return m_Simulation; }

private:
    IDirect3DDevice8* m_pDevice;
    const D3DXMATRIX* m_pWorld;
    D3DMATERIAL8 m_Material;
    bool m_Reflection, m_Refraction;
    IDirect3DVertexBuffer8* m_pPondVB = nullptr;
    IDirect3DIndexBuffer8* m_pPondIB = nullptr;
    UINT m_VertexCount = 0, m_TriangleCount = 0;
    PondSimulation m_Simulation;
    int m_MapAlpha = 255;
    float m_ReflectionScale[2] = {}, m_RefractionScale[2] = {};
};
