/*
 * Sets up the light-mapped diffuse material: each ready pass fills the factor and the two map
 * slots, sends the pass, then applies the diffuse and light maps to their stages.
 */
#include "Engine/Effects/DiffuseLightEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff, kLight };
enum Variable : size_t { kATF, kDTCC, kLTCC };
} // namespace

EffectClass& DiffuseLightEffect::classWide() {
    static EffectClass effectClass(DiffuseLightEffectDescription());
    return effectClass;
}

DiffuseLightEffect::DiffuseLightEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse,
                                       EffectMap& light)
    : MaterialEffect(classWide(), pDevice), m_Diffuse(diffuse), m_Light(light) {}

void DiffuseLightEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    // The factor comes from the diffuse map, never from the light map.
    setFactor(kATF, m_Diffuse);
    setMap(kDiff, kDTCC, m_Diffuse);
    setMap(kLight, kLTCC, m_Light);
    sendPass(pDevice, pass);
    m_Diffuse.Apply(pDevice, stage(kDiff));
    m_Light.Apply(pDevice, stage(kLight));
}
