/*
 * Draws a reflection from one environment map; every object shares the EffectClass built from
 * EnvironmentEffectDescription on first use.
 */
#include "Engine/Effects/EnvironmentEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kEnv };
} // namespace

EffectClass& EnvironmentEffect::classWide() {
    static EffectClass effectClass(EnvironmentEffectDescription());
    return effectClass;
}

EnvironmentEffect::EnvironmentEffect(IDirect3DDevice8* pDevice, EffectMap& environment)
    : MaterialEffect(classWide(), pDevice), m_Environment(environment) {}

void EnvironmentEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    // The map goes to texture slot kEnv, the description's only texture, before the pass's states
    // are sent.
    setCubeEnvironment(pDevice, kEnv, m_Environment);
    sendPass(pDevice, pass);
}
