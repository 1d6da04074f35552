// Spray: camera-facing textured quads emitted from a point, moved under a
// constant acceleration, damped below a floor height, grown in at birth,
// optionally faded out before death and drawn additively in one call.
#pragma once

#include <windows.h>
#include <d3d8.h>
#include <d3dx8math.h>

#include <vector>

struct Particle {
    float age = 0.0f;
    float lifetime = 0.0f;
    float birth = 0.0f;
    float hide = 0.0f;
    float size = 0.0f;
    float angle = 0.0f;
    D3DXVECTOR3 position{0, 0, 0}, velocity{0, 0, 0}, acceleration{0, 0, 0};
};

// Position, diffuse, specular, one texture coordinate pair.
struct ParticleVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 28, "particle vertices hold 28 bytes");

// Any object whose world translation an emitter can follow.
class IParticleAnchor {
public:
    virtual ~IParticleAnchor() = default;
    virtual D3DXVECTOR3 WorldTranslation() const = 0;
};

class ParticleSystem {
public:
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

    // The texture (may be null) gets a reference of its own.
    ParticleSystem(IDirect3DDevice8* device, IDirect3DTexture8* texture, const D3DXMATRIX& emitter);
    virtual ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Capacity; vertex and index storage are sized for it once.
    virtual void SetMaxParticles(UINT count);
    // Advances the system by dt seconds: emission, motion, removal.
    virtual void Update(float dt);
    // Draws every live particle facing the device's current view.
    virtual void Render();

    // Fills the quads for the live particles seen through view and returns
    // their count; Render draws what this prepares.
    UINT BuildQuads(const D3DXMATRIX& view);

    // Deletes every particle, clears the accumulated time and draws a new rate.
    void Reset();

    void SetRate(float rate) { m_Rate = rate; }
    void SetRateNoise(float noise) { m_RateNoise = noise; }
    void SetSize(UINT size) { m_Size = size; }
    void SetSizeNoise(float noise) { m_SizeNoise = noise; }
    void SetStartPositionNoise(const D3DXVECTOR3& noise) { m_StartPositionNoise = noise; }
    void SetStartVelocity(const D3DXVECTOR3& velocity) { m_StartVelocity = velocity; }
    void SetStartVelocityNoise(const D3DXVECTOR3& noise) { m_StartVelocityNoise = noise; }
    void SetGravity(const D3DXVECTOR3& gravity) { m_Gravity = gravity; }
    void SetGravityNoise(const D3DXVECTOR3& noise) { m_GravityNoise = noise; }
    void SetTimes(float liveTime, float birthTime, float hideTime);
    void SetTimeNoises(float live, float birth, float hide);
    void SetFadeOut(bool fadeOut) { m_FadeOut = fadeOut; }
    // Turns the floor test on: below floorZ the velocity is scaled per axis.
    void SetFloor(float floorZ, const D3DXVECTOR3& damping);
    void SetColour(float r, float g, float b) { m_Colour = D3DXVECTOR3(r, g, b); }
    void SetEmitter(const D3DXMATRIX& emitter) { m_Emitter = emitter; }
    void SetFollowed(const IParticleAnchor* anchor) { m_pFollowed = anchor; }
    void SetEmitting(bool emitting) { m_Emitting = emitting; }
    void SetFixedRate(bool fixedRate) { m_FixedRate = fixedRate; }

    UINT MaxParticles() const { return m_MaxParticles; }
    float Accumulated() const { return m_Accumulated; }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    const std::vector<ParticleVertex>& Vertices() const { return m_Vertices; }

    // The quad's opacity at this age: 1, or falling to 0 over the last hide
    // seconds when fading out.
    float AlphaOf(const Particle& particle) const;

private:
    void Emit(UINT count);

    IDirect3DDevice8* m_pDevice;
    IDirect3DTexture8* m_pTexture;
    D3DXMATRIX m_Emitter;
    const IParticleAnchor* m_pFollowed = nullptr;

    UINT m_MaxParticles = 0;
    float m_Rate = 0.0f, m_RateNoise = 0.0f, m_CurrentRate = 0.0f;
    UINT m_Size = 0;
    float m_SizeNoise = 0.0f;
    UINT m_RotationRange = 360;
    D3DXVECTOR3 m_StartVelocity{0, 0, 0}, m_StartVelocityNoise{0, 0, 0};
    D3DXVECTOR3 m_StartPositionNoise{0, 0, 0};
    D3DXVECTOR3 m_Gravity{0, 0, 0}, m_GravityNoise{0, 0, 0};
    float m_LiveTime = 0.0f, m_BirthTime = 0.0f, m_HideTime = 0.0f;
    float m_LiveNoise = 0.0f, m_BirthNoise = 0.0f, m_HideNoise = 0.0f;
    bool m_FadeOut = false;
    bool m_FloorOn = false;
    float m_FloorZ = 0.0f;
    D3DXVECTOR3 m_FloorDamping{1, 1, 1};
    D3DXVECTOR3 m_Colour{1, 1, 1};
    bool m_Emitting = true;
    bool m_FixedRate = false;
    UINT m_Pending = 0;
    float m_Accumulated = 0.0f;

    std::vector<Particle> m_Particles;
    std::vector<ParticleVertex> m_Vertices;
    std::vector<WORD> m_Indices;
};
