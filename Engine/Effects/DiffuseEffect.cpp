/*
 * Sets up the single-texture diffuse material: each ready pass fills the shared effect's factor
 * and map slot from the diffuse map, sends the pass, then applies the map to its stage.
 */
#include "Engine/Effects/DiffuseEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff };
enum Variable : size_t { kATF, kDTCC };
} // namespace

EffectClass& DiffuseEffect::classWide() {
    static EffectClass effectClass(DiffuseEffectDescription());
    return effectClass;
}

DiffuseEffect::DiffuseEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse)
    : MaterialEffect(classWide(), pDevice), m_Diffuse(diffuse) {}

void DiffuseEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    setFactor(kATF, m_Diffuse);
    setMap(kDiff, kDTCC, m_Diffuse);
    sendPass(pDevice, pass);
    m_Diffuse.Apply(pDevice, stage(kDiff));
}
