// A diffuse texture with a cube-map or sphere-map reflection added.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class DiffuseEnvironmentEffect final : public MaterialEffect {
public:
    DiffuseEnvironmentEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse, EffectMap& environment);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
    EffectMap& m_Environment;
};
