/*
 * Thin helpers over the shared EffectClass: each slot of the class description is resolved to a
 * technique variable or texture stage, and the value is sent through the class's technique.
 */
#include "Engine/Effects/MaterialEffect.h"

#include "Engine/Effects/TextureTransforms.h"

MaterialEffect::MaterialEffect(EffectClass& effectClass, IDirect3DDevice8* pDevice,
                               bool environmentHasCube)
    : m_Class(effectClass) {
    m_Class.select(pDevice, environmentHasCube);
}

void MaterialEffect::setTexture(size_t textureSlot, IDirect3DBaseTexture8* pTexture) {
    m_Class.technique().setTextureVariable(m_Class.textureVariable(textureSlot), pTexture);
}

void MaterialEffect::setState(size_t variableSlot, DWORD value) {
    m_Class.technique().setStateVariable(m_Class.variable(variableSlot), value);
}

void MaterialEffect::setFactor(size_t variableSlot, const EffectMap& diffuse) {
    // The alpha goes into bits 24 to 31 with the colour bytes 0; an alpha of 128 gives 0x80000000.
    setState(variableSlot, static_cast<DWORD>(diffuse.GetMapAlpha()) << 24);
}

void MaterialEffect::setMap(size_t textureSlot, size_t texCoordSlot, const EffectMap& map) {
    setTexture(textureSlot, map.CurrentTexture());
    // Texture and coordinate index are set as a pair, so the stage samples the map's current frame
    // with the map's own coordinate set.
    setState(texCoordSlot, map.TexCoordIndex());
}

void MaterialEffect::setEnvironment(IDirect3DDevice8* pDevice, size_t textureSlot,
                                    EffectMap& environment) {
    if (environment.CubeTexture()) {
        setCubeEnvironment(pDevice, textureSlot, environment);
        return;
    }
    // Without a cube texture the sphere-map transform is set at the slot's stage before the first
    // image is bound; the cube path returns before reaching this.
    setSphereMapTransform(pDevice, stage(textureSlot));
    setTexture(textureSlot, environment.FirstImage());
}

// The reflection vector enters the texture matrix as (x, y, z, 1): whatever
// transform a scrolling map left on the stage would bend it, so the stage gets
// the identity after the map's own set-up.
void MaterialEffect::setCubeEnvironment(IDirect3DDevice8* pDevice, size_t textureSlot,
                                        EffectMap& environment) {
    environment.Apply(pDevice, stage(textureSlot));
    setIdentityTextureTransform(pDevice, stage(textureSlot));
    setTexture(textureSlot, environment.CubeTexture());
}

void MaterialEffect::sendPass(IDirect3DDevice8* pDevice, UINT pass) {
    m_Class.technique().applyPass(pDevice, pass);
}
