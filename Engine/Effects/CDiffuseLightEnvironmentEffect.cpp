/*
 * Drives the two passes of the diffuse, light and environment material: applyPass fills the shared
 * effect's slots from the three maps, sends the pass, and applies map state to the stages that
 * pass uses.
 */
#include "Engine/Effects/CDiffuseLightEnvironmentEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"
#include "Engine/Effects/TextureTransforms.h"

namespace {
enum Texture : size_t { kDiff, kLight, kLight2, kEnv };
enum Variable : size_t { kATF, kDTCC, kLightTCI, kLight2TCI };
} // namespace

EffectClass& CDiffuseLightEnvironmentEffect::classWide() {
    static EffectClass effectClass(CDiffuseLightEnvironmentEffectDescription());
    return effectClass;
}

CDiffuseLightEnvironmentEffect::CDiffuseLightEnvironmentEffect(IDirect3DDevice8* pDevice,
                                                               EffectMap& diffuse, EffectMap& light,
                                                               EffectMap& environment)
    : MaterialEffect(classWide(), pDevice), m_Diffuse(diffuse), m_Light(light),
      m_Environment(environment) {}

void CDiffuseLightEnvironmentEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    setFactor(kATF, m_Diffuse);
    setTexture(kEnv, m_Environment.CubeTexture());
    setMap(kDiff, kDTCC, m_Diffuse);
    setMap(kLight, kLightTCI, m_Light);
    // The one light map fills both kLight and kLight2; pass 0 applies it on kLight's stage, pass 1
    // on kLight2's.
    setMap(kLight2, kLight2TCI, m_Light);
    if (pass == 1) {
        m_Environment.Apply(pDevice, stage(kEnv));
        m_Light.Apply(pDevice, stage(kLight2));
    } else if (pass == 0) {
        m_Light.Apply(pDevice, stage(kLight));
    }
    sendPass(pDevice, pass);
    // Pass 0 applies the diffuse map only after sendPass; pass 1 puts an identity texture
    // transform on stage 0 instead, and any other pass number gets no map state here.
    if (pass == 0)
        m_Diffuse.Apply(pDevice, stage(kDiff));
    else if (pass == 1)
        setIdentityTextureTransform(pDevice, 0);
}
