/*
 * Sets up the diffuse material with an added reflection: each ready pass fills the factor and
 * diffuse slot, lets setEnvironment bind the environment map to kEnv, sends the pass, then applies
 * the diffuse map to its stage.
 */
#include "Engine/Effects/DiffuseEnvironmentEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff, kEnv };
enum Variable : size_t { kATF, kDTCC };
} // namespace

EffectClass& DiffuseEnvironmentEffect::classWide() {
    static EffectClass effectClass(DiffuseEnvironmentEffectDescription());
    return effectClass;
}

DiffuseEnvironmentEffect::DiffuseEnvironmentEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse,
                                                   EffectMap& environment)
    : MaterialEffect(classWide(), pDevice, environment.CubeTexture() != nullptr),
      m_Diffuse(diffuse), m_Environment(environment) {}

void DiffuseEnvironmentEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    setFactor(kATF, m_Diffuse);
    setMap(kDiff, kDTCC, m_Diffuse);
    setEnvironment(pDevice, kEnv, m_Environment);
    sendPass(pDevice, pass);
    m_Diffuse.Apply(pDevice, stage(kDiff));
}
