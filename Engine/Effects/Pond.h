// The live water surface on the device: the pond's own vertex and index
// buffers filled from the water mesh, the simulation run on them each frame,
// the reflection pass, and the surface drawn with alpha blending through the
// water effect chosen for its reflection and refraction.
#pragma once

#include "Engine/Effects/EffectMap.h"
#include "Engine/Effects/MaterialEffect.h"
#include "Engine/Effects/PondReflection.h"
#include "Engine/Effects/PondSimulation.h"

#include <windows.h>
#include <d3d8.h>

#include <array>
#include <memory>
#include <vector>

class Scene;
class SceneCamera;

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
    // world is the water node's world matrix, material the water material's
    // Direct3D material (read at every draw, so tuning it shows) and
    // refraction its refraction source map; all must outlive the pond.
    Pond(IDirect3DDevice8* device, const D3DMATRIX& world, const D3DMATERIAL8& material,
         EffectMap& refraction, bool reflection, bool refractionOn);
    // Logs and releases the records, the buffers, the reflection resources
    // and the effect, in that order.
    ~Pond();
    Pond(const Pond&) = delete;
    Pond& operator=(const Pond&) = delete;

    // Sets up the reflection (switched off when its resources cannot be
    // made), chooses the water effect, then creates both buffers, copies the
    // mesh into them and loads the simulation.  A buffer failure is logged
    // with this pond's source line and returned; the caller then ends the
    // run through the error report.
    HRESULT Create(const PondMesh& mesh);

    // A wave centred at world point (x, y).
    void addWave(float x, float y, BYTE front, float amplitude, float speed, float waveLength,
                 float pulseLength, DWORD lifetimeMs, float dampingLength);
    void setWave(UINT index, float amplitude, float speed, float waveLength, float pulseLength,
                 DWORD lifetimeMs, float dampingLength);

    // The frame's simulation seen from the camera's world position.
    void update(const SceneCamera& camera);
    void update(const D3DXVECTOR3& eye);
    // Renders the scenes into the reflection texture (0 when reflection is
    // off): only the part that the surface, as last updated, samples where
    // the first scene's camera sees it; nothing while it sees none.
    HRESULT renderReflection(const std::vector<Scene*>& scenes);
    // Draws the surface through pass 0 of the water effect; the blend and
    // cull states it changes are restored.
    void draw();

    float heightAt(float x, float y, float z) const { return m_Simulation.HeightAt(x, y, z); }

    // 0 to 255; handed to the reflection map before each draw.
    void SetMapAlpha(int alpha) { m_MapAlpha = alpha; }
    int MapAlpha() const { return m_MapAlpha; }
    // How far the normal shifts the reflection (x1, y1) and the refraction
    // (x2, y2) texture coordinates.
    void SetTexCoordOffsets(float x1, float y1, float x2, float y2);
    // (x1, y1, x2, y2) as last set.
    std::array<float, 4> TexCoordOffsets() const {
        return {m_ReflectionScale[0], m_ReflectionScale[1], m_RefractionScale[0],
                m_RefractionScale[1]};
    }

    bool Reflection() const { return m_Reflection; }
    bool Refraction() const { return m_Refraction; }
    DWORD Fvf() const;
    UINT VertexSize() const;
    IDirect3DVertexBuffer8* VertexBuffer() const { return m_pPondVB; }
    IDirect3DIndexBuffer8* IndexBuffer() const { return m_pPondIB; }
    const PondSimulation& Simulation() const { return m_Simulation; }
    const MaterialEffect* Effect() const { return m_pEffect.get(); }
    const PondReflection& ReflectionResources() const { return *m_pReflection; }
    // The reflection coordinates the last reflection pass found in view.
    const TexCoordBounds& ReflectionBounds() const { return m_ReflectionBounds; }

private:
    bool TwoSets() const { return m_Reflection && m_Refraction; }
    // The reflection coordinates of the surface, as last updated, that show
    // in the camera's view.
    TexCoordBounds VisibleReflection(const SceneCamera& camera);

    IDirect3DDevice8* m_pDevice;
    const D3DMATRIX& m_World;
    const D3DMATERIAL8& m_Material;
    EffectMap& m_RefractionMap;
    bool m_Reflection, m_Refraction;
    IDirect3DVertexBuffer8* m_pPondVB = nullptr;
    IDirect3DIndexBuffer8* m_pPondIB = nullptr;
    UINT m_VertexCount = 0, m_TriangleCount = 0;
    PondSimulation m_Simulation;
    int m_MapAlpha = 255;
    float m_ReflectionScale[2] = {}, m_RefractionScale[2] = {};
    std::vector<WORD> m_Indices;
    std::vector<ClipVertex> m_ClipVertices; // kept to spare an allocation a frame
    std::vector<unsigned char> m_ClipOutside;
    // Of the last reflection pass.
    TexCoordBounds m_ReflectionBounds;
    std::unique_ptr<PondReflection> m_pReflection;
    std::unique_ptr<MaterialEffect> m_pEffect;
};
