// A diffuse texture with the alpha of a separate mask.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class DiffuseAlphaEffect final : public MaterialEffect {
public:
    DiffuseAlphaEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse, EffectMap& alpha);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
    EffectMap& m_Alpha;
};
