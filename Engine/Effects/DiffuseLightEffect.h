// A diffuse texture lit by a light map at double brightness.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class DiffuseLightEffect final : public MaterialEffect {
public:
    DiffuseLightEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse, EffectMap& light);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
    EffectMap& m_Light;
};
