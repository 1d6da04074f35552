// A diffuse texture with a texture projected in camera space.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class DiffuseProjectionEffect final : public MaterialEffect {
public:
    DiffuseProjectionEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse, EffectMap& projection);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
    EffectMap& m_Projection;
};
