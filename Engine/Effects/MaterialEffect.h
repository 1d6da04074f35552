// The base of the effects that draw a material: each concrete class shares
// one EffectClass (technique chosen once per run) among all its objects and
// fills the technique's variables from its own maps before each pass.
#pragma once

#include "Engine/Effects/EffectClass.h"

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

private:
    EffectClass& m_Class;
};
