/*
 * Sets up the diffuse material with a masked environment reflection: pass 0 binds and applies the
 * diffuse map, pass 1 the environment mask and the environment map, and both end by setting the
 * factor and sending the pass.
 */
#include "Engine/Effects/DiffuseEnvironmentAlphaEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff, kEnvAlpha, kEnv };
enum Variable : size_t { kDTCC, kEATCC, kATF };
} // namespace

EffectClass& DiffuseEnvironmentAlphaEffect::classWide() {
    static EffectClass effectClass(DiffuseEnvironmentAlphaEffectDescription());
    return effectClass;
}

DiffuseEnvironmentAlphaEffect::DiffuseEnvironmentAlphaEffect(IDirect3DDevice8* pDevice,
                                                             EffectMap& diffuse,
                                                             EffectMap& environment,
                                                             EffectMap& environmentAlpha)
    : MaterialEffect(classWide(), pDevice, environment.CubeTexture() != nullptr),
      m_Diffuse(diffuse), m_Environment(environment), m_EnvironmentAlpha(environmentAlpha) {}

void DiffuseEnvironmentAlphaEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    if (pass == 0) {
        setMap(kDiff, kDTCC, m_Diffuse);
        m_Diffuse.Apply(pDevice, stage(kDiff));
    } else if (pass == 1) {
        setMap(kEnvAlpha, kEATCC, m_EnvironmentAlpha);
        m_EnvironmentAlpha.Apply(pDevice, stage(kEnvAlpha));
        setEnvironment(pDevice, kEnv, m_Environment);
    }
    // The factor is set on every pass, including pass numbers other than 0 and 1, which bind no
    // maps.
    setFactor(kATF, m_Diffuse);
    sendPass(pDevice, pass);
}
