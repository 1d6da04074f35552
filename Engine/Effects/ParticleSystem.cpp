/*
 * Keeps a pool of particles drawn from noisy means and turns them into one batch of world-space
 * quads. SetMaxParticles must run first: Update emits only into the room it leaves, and BuildQuads
 * writes into the storage it sizes. Update emits, moves and drops particles; Render builds quads
 * for the current view and draws them with saved and restored states.
 */
#include "Engine/Effects/ParticleSystem.h"

#include <crt.h>

#include <cmath>
#include <iterator>

namespace {

// mean + (2 rand() / 32767 - 1) spread, one fresh rand() per value.
float Spread(float mean, float spread) {
    // With mean 2 and spread 0.5 the value lies between 1.5 and 2.5 for rand() values from 0 to
    // 32767.
    return mean + (2.0f * static_cast<float>(crt::rand()) / 32767.0f - 1.0f) * spread;
}

D3DXVECTOR3 Spread(const D3DXVECTOR3& mean, const D3DXVECTOR3& spread) {
    // Separate statements fix the x, y, z order of rand() calls, which function arguments would
    // leave unspecified.
    const float x = Spread(mean.x, spread.x);
    const float y = Spread(mean.y, spread.y);
    const float z = Spread(mean.z, spread.z);
    return D3DXVECTOR3(x, y, z);
}

// Whole emission count from a possibly negative or oversized product.
UINT WholeCount(float value) {
    // The negated test also sends NaN to 0; 2.7 gives 2, and products at or above 4e9 become the
    // UINT maximum instead of an out-of-range cast.
    if (!(value >= 1.0f))
        return 0;
    return value < 4.0e9f ? static_cast<UINT>(value) : 0xFFFFFFFFu;
}

BYTE Channel(float value) {
    if (value >= 1.0f)
        return 255;
    if (!(value > 0.0f))
        return 0;
    // Rounds to nearest: 0.5 gives 128.
    return static_cast<BYTE>(value * 255.0f + 0.5f);
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v / length : v;
}

} // namespace

ParticleSystem::ParticleSystem(IDirect3DDevice8* device, IDirect3DTexture8* texture,
                               const D3DXMATRIX& emitter)
    : m_pDevice(device), m_pTexture(texture), m_Emitter(emitter) {
    // This reference is the one the destructor releases; copies are deleted, so it is released
    // once.
    if (m_pTexture)
        m_pTexture->AddRef();
}

ParticleSystem::~ParticleSystem() {
    if (m_pTexture)
        m_pTexture->Release();
}

void ParticleSystem::SetMaxParticles(UINT count) {
    m_MaxParticles = count;
    m_Vertices.assign(static_cast<size_t>(count) * 4, ParticleVertex{});
    m_Indices.resize(static_cast<size_t>(count) * 6);
    for (UINT k = 0; k < count; ++k) {
        // Each quad becomes triangles (0,1,2) and (2,1,3). base is a 16-bit index, so up to 16384
        // particles keep distinct indices.
        const WORD base = static_cast<WORD>(4 * k);
        const WORD quad[6] = {base,
                              static_cast<WORD>(base + 1),
                              static_cast<WORD>(base + 2),
                              static_cast<WORD>(base + 2),
                              static_cast<WORD>(base + 1),
                              static_cast<WORD>(base + 3)};
        for (int i = 0; i < 6; ++i)
            m_Indices[6 * k + i] = quad[i];
    }
    m_Particles.reserve(count);
}

void ParticleSystem::SetTimes(float liveTime, float birthTime, float hideTime) {
    m_LiveTime = liveTime;
    m_BirthTime = birthTime;
    m_HideTime = hideTime;
}

void ParticleSystem::SetTimeNoises(float live, float birth, float hide) {
    m_LiveNoise = live;
    m_BirthNoise = birth;
    m_HideNoise = hide;
}

void ParticleSystem::SetFloor(float floorZ, const D3DXVECTOR3& damping) {
    m_FloorOn = true;
    m_FloorZ = floorZ;
    m_FloorDamping = damping;
}

void ParticleSystem::Reset() {
    m_Particles.clear();
    m_Pending = 0;
    m_Accumulated = 0.0f;
    m_CurrentRate = Spread(m_Rate, m_RateNoise);
}

void ParticleSystem::Emit(UINT count) {
    const D3DXVECTOR3 origin = m_pFollowed
                                   ? m_pFollowed->WorldTranslation()
                                   : D3DXVECTOR3(m_Emitter._41, m_Emitter._42, m_Emitter._43);
    for (UINT i = 0; i < count; ++i) {
        Particle p;
        p.lifetime = Spread(m_LiveTime, m_LiveNoise);
        p.birth = Spread(m_BirthTime, m_BirthNoise);
        p.hide = Spread(m_HideTime, m_HideNoise);
        p.velocity = Spread(m_StartVelocity, m_StartVelocityNoise);
        p.position = Spread(origin, m_StartPositionNoise);
        p.acceleration = Spread(m_Gravity, m_GravityNoise);
        p.size = Spread(static_cast<float>(m_Size), m_SizeNoise);
        p.angle = Spread(0.0f, static_cast<float>(m_RotationRange));
        m_Particles.push_back(p);
    }
}

void ParticleSystem::Update(float dt) {
    m_Accumulated += dt;
    // A new count is computed only when none is pending: rate 30 with 0.1 s accumulated gives 3,
    // while 0.02 s gives 0.6, so nothing is emitted and time keeps accumulating. A fixed rate
    // reuses the value drawn at the last emission; otherwise one is drawn each update.
    if (m_Pending == 0 && m_Emitting) {
        const float rate = m_FixedRate ? m_CurrentRate : Spread(m_Rate, m_RateNoise);
        m_Pending = WholeCount(rate * m_Accumulated);
    }
    const UINT live = static_cast<UINT>(m_Particles.size());
    const UINT room = m_MaxParticles > live ? m_MaxParticles - live : 0;
    // Emission never exceeds capacity; the surplus is dropped, not carried, since m_Pending ends
    // every update at 0.
    if (room < m_Pending)
        m_Pending = room;
    if (m_Pending > 0) {
        m_Accumulated = 0.0f;
        m_CurrentRate = Spread(m_Rate, m_RateNoise);
        Emit(m_Pending);
        m_Pending = 0;
    }

    size_t kept = 0;
    for (Particle& p : m_Particles) {
        // Age is tested before it advances, so a particle is kept through the update in which it
        // passes its lifetime and dropped in the next; survivors are copied forward in order.
        if (p.age > p.lifetime)
            continue;
        p.age += dt;
        p.velocity += p.acceleration * dt;
        p.position += p.velocity * dt;
        // The damping repeats on every update the particle stays below the floor; the position is
        // not moved back.
        if (m_FloorOn && p.position.z < m_FloorZ) {
            p.velocity.x *= m_FloorDamping.x;
            p.velocity.y *= m_FloorDamping.y;
            p.velocity.z *= m_FloorDamping.z;
        }
        m_Particles[kept++] = p;
    }
    m_Particles.resize(kept);
}

float ParticleSystem::AlphaOf(const Particle& particle) const {
    const float left = particle.lifetime - particle.age;
    // The negated test keeps NaN at full opacity. With lifetime 2, age 1.5 and hide 1 the alpha is
    // 0.5; past the lifetime it clamps to 0.
    if (!m_FadeOut || !(left < particle.hide))
        return 1.0f;
    const float alpha = left / particle.hide;
    return alpha > 0.0f ? alpha : 0.0f;
}

UINT ParticleSystem::BuildQuads(const D3DXMATRIX& view) {
    // The first two columns of the view matrix are the camera's right and up axes in world space,
    // so quads built on them face the camera.
    const D3DXVECTOR3 right = Unit(D3DXVECTOR3(view._11, view._21, view._31));
    const D3DXVECTOR3 up = Unit(D3DXVECTOR3(view._12, view._22, view._32));
    const UINT count = static_cast<UINT>(m_Particles.size() < m_MaxParticles ? m_Particles.size()
                                                                             : m_MaxParticles);
    for (UINT k = 0; k < count; ++k) {
        const Particle& p = m_Particles[k];
        float half = p.size * 0.5f;
        // While younger than the system's birth time, the half-size scales by age over the
        // particle's own birth value.
        if (m_BirthTime > 0.0f && p.age < m_BirthTime && p.birth > 0.0f)
            half *= p.age / p.birth;
        const float c = std::cos(p.angle), s = std::sin(p.angle);
        const D3DXVECTOR3 across = (right * c + up * s) * half;
        const D3DXVECTOR3 along = (up * c - right * s) * half;
        const D3DCOLOR colour = D3DCOLOR_ARGB(Channel(AlphaOf(p)), Channel(m_Colour.x),
                                              Channel(m_Colour.y), Channel(m_Colour.z));
        const D3DXVECTOR3 corners[4] = {p.position - across + along, p.position + across + along,
                                        p.position - across - along, p.position + across - along};
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            m_Vertices[4 * k + i] = ParticleVertex{
                corners[i].x, corners[i].y, corners[i].z, colour, 0, uv[i][0], uv[i][1]};
    }
    return count;
}

void ParticleSystem::Render() {
    D3DXMATRIX view;
    m_pDevice->GetTransform(D3DTS_VIEW, &view);
    const UINT count = BuildQuads(view);
    if (count == 0)
        return;

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Vertices are already in world space, so the world transform is set to identity.
    m_pDevice->SetTransform(D3DTS_WORLD, &identity);

    static constexpr D3DRENDERSTATETYPE kSaved[] = {D3DRS_ALPHABLENDENABLE,
                                                    D3DRS_SRCBLEND,
                                                    D3DRS_DESTBLEND,
                                                    D3DRS_ZWRITEENABLE,
                                                    D3DRS_ZENABLE,
                                                    D3DRS_AMBIENTMATERIALSOURCE,
                                                    D3DRS_DIFFUSEMATERIALSOURCE,
                                                    D3DRS_EMISSIVEMATERIALSOURCE};
    DWORD saved[std::size(kSaved)];
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->GetRenderState(kSaved[i], &saved[i]);
    DWORD savedAlphaArg = 0;
    m_pDevice->GetTextureStageState(0, D3DTSS_ALPHAARG1, &savedAlphaArg);

    // Alpha comes from the vertex colour and the source is added onto the target scaled by it, so
    // fading particles thin out; depth writes are off so overlapping quads do not hide one
    // another.
    m_pDevice->SetTexture(0, m_pTexture);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    m_pDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    m_pDevice->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
    m_pDevice->SetVertexShader(kFvf);
    // Four vertices and two triangles for each particle BuildQuads filled.
    m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4 * count, 2 * count, m_Indices.data(),
                                      D3DFMT_INDEX16, m_Vertices.data(), sizeof(ParticleVertex));

    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, savedAlphaArg);
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->SetRenderState(kSaved[i], saved[i]);
}
