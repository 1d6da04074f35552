/*
 * Sets up the projected diffuse material with a masked environment reflection: pass 0 binds the
 * diffuse map and the projection's current texture, pass 1 the environment mask and environment
 * map, and every pass ends by setting the factor and sending the pass.
 */
#include "Engine/Effects/DiffuseProjectionEnvironmentAlphaEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"
#include "Engine/Effects/TextureTransforms.h"

namespace {
enum Texture : size_t { kDiff, kProjection, kEnvAlpha, kEnv };
enum Variable : size_t { kDTCC, kEATCC, kATF };
} // namespace

EffectClass& DiffuseProjectionEnvironmentAlphaEffect::classWide() {
    static EffectClass effectClass(DiffuseProjectionEnvironmentAlphaEffectDescription());
    return effectClass;
}

DiffuseProjectionEnvironmentAlphaEffect::DiffuseProjectionEnvironmentAlphaEffect(
    IDirect3DDevice8* pDevice, EffectMap& diffuse, EffectMap& projection, EffectMap& environment,
    EffectMap& environmentAlpha)
    : MaterialEffect(classWide(), pDevice, environment.CubeTexture() != nullptr),
      m_Diffuse(diffuse), m_Projection(projection), m_Environment(environment),
      m_EnvironmentAlpha(environmentAlpha) {}

void DiffuseProjectionEnvironmentAlphaEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    if (pass == 0) {
        // The diffuse stage's texture transform is reset to identity before the diffuse map is
        // applied on that stage.
        setIdentityTextureTransform(pDevice, stage(kDiff));
        setMap(kDiff, kDTCC, m_Diffuse);
        setTexture(kProjection, m_Projection.CurrentTexture());
        m_Projection.Apply(pDevice, stage(kProjection));
        m_Diffuse.Apply(pDevice, stage(kDiff));
    } else if (pass == 1) {
        setMap(kEnvAlpha, kEATCC, m_EnvironmentAlpha);
        m_EnvironmentAlpha.Apply(pDevice, stage(kEnvAlpha));
        setEnvironment(pDevice, kEnv, m_Environment);
    }
    setFactor(kATF, m_Diffuse);
    sendPass(pDevice, pass);
}
