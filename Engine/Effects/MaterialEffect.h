// The base of the effects that draw a material: each concrete class shares
// one EffectClass (technique chosen once per run) among all its objects and
// fills the technique's variables from its own maps before each pass.
#pragma once

#include "Engine/Effects/EffectClass.h"
#include "Engine/Effects/EffectMap.h"

#include <d3d8.h>

class MaterialEffect {
public:
    // Runs the class's one-time selection when no technique is chosen yet;
    // environmentHasCube tells whether the cube technique may be chosen.
    MaterialEffect(EffectClass& effectClass, IDirect3DDevice8* pDevice,
                   bool environmentHasCube = true);

    // Fills the variables, sends pass k of the class technique and sets up the
    // maps' stages; does nothing while the class has no complete technique.
    virtual void applyPass(IDirect3DDevice8* pDevice, UINT pass) = 0;
    // Passes to draw; 0 while the class has no complete technique.
    virtual UINT passCount() const { return m_Class.passCount(); }
    virtual ~MaterialEffect() = default;

    MaterialEffect(const MaterialEffect&) = delete;
    MaterialEffect& operator=(const MaterialEffect&) = delete;

protected:
    EffectClass& effectClass() const { return m_Class; }
    bool ready() const { return m_Class.selected(); }

    // The stage of a texture slot of the class description.
    DWORD stage(size_t textureSlot) const { return m_Class.textureStage(textureSlot); }
    void setTexture(size_t textureSlot, IDirect3DBaseTexture8* pTexture);
    void setState(size_t variableSlot, DWORD value);
    // The texture factor: the map's alpha in the top byte, colour 0.
    void setFactor(size_t variableSlot, const EffectMap& diffuse);
    // The current frame and coordinate set of a map.
    void setMap(size_t textureSlot, size_t texCoordSlot, const EffectMap& map);
    // The environment of a reflection stage: the cube texture when the map
    // has one (set up at the stage, with an identity texture matrix), else
    // its first image with the sphere-map transform.
    void setEnvironment(IDirect3DDevice8* pDevice, size_t textureSlot, EffectMap& environment);
    // The cube texture, set up at the stage, whether or not it exists.
    void setCubeEnvironment(IDirect3DDevice8* pDevice, size_t textureSlot, EffectMap& environment);
    void sendPass(IDirect3DDevice8* pDevice, UINT pass);

private:
    EffectClass& m_Class;
};
