/*
 * Sets up the diffuse material with a projected texture: each ready pass fills the factor and
 * diffuse slot, binds the projection map's current texture, applies both maps to their stages,
 * then sends the pass.
 */
#include "Engine/Effects/DiffuseProjectionEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff, kProjection };
enum Variable : size_t { kATF, kDTCC };
} // namespace

EffectClass& DiffuseProjectionEffect::classWide() {
    static EffectClass effectClass(DiffuseProjectionEffectDescription());
    return effectClass;
}

DiffuseProjectionEffect::DiffuseProjectionEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse,
                                                 EffectMap& projection)
    : MaterialEffect(classWide(), pDevice), m_Diffuse(diffuse), m_Projection(projection) {}

void DiffuseProjectionEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    setFactor(kATF, m_Diffuse);
    setMap(kDiff, kDTCC, m_Diffuse);
    // The projection slot takes whichever texture the projection map holds at the moment, read
    // again on each pass.
    setTexture(kProjection, m_Projection.CurrentTexture());
    m_Diffuse.Apply(pDevice, stage(kDiff));
    m_Projection.Apply(pDevice, stage(kProjection));
    sendPass(pDevice, pass);
}
