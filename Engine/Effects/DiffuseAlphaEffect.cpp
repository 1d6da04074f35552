/*
 * Sets up the diffuse material with a separate alpha mask: each ready pass fills the shared
 * effect's factor and two map slots, sends the pass, then applies both maps to their stages.
 */
#include "Engine/Effects/DiffuseAlphaEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff, kAlpha };
enum Variable : size_t { kATF, kDTCC, kATCC };
} // namespace

EffectClass& DiffuseAlphaEffect::classWide() {
    static EffectClass effectClass(DiffuseAlphaEffectDescription());
    return effectClass;
}

DiffuseAlphaEffect::DiffuseAlphaEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse,
                                       EffectMap& alpha)
    : MaterialEffect(classWide(), pDevice), m_Diffuse(diffuse), m_Alpha(alpha) {}

void DiffuseAlphaEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    // The factor comes from the diffuse map, never from the alpha mask.
    setFactor(kATF, m_Diffuse);
    setMap(kDiff, kDTCC, m_Diffuse);
    setMap(kAlpha, kATCC, m_Alpha);
    sendPass(pDevice, pass);
    m_Diffuse.Apply(pDevice, stage(kDiff));
    m_Alpha.Apply(pDevice, stage(kAlpha));
}
