// The water with both images: the refracted pond bed scaled by the texture
// factor plus the reflection rendered from the mirrored camera.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class ReflectRefractEffect final : public MaterialEffect {
public:
    ReflectRefractEffect(IDirect3DDevice8* pDevice, EffectMap& reflection, EffectMap& refraction);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    static EffectClass& classWide();

private:
    EffectMap& m_Reflection;
    EffectMap& m_Refraction;
};
