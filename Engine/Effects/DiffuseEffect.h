// A diffuse texture modulated by the vertex colour.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class DiffuseEffect final : public MaterialEffect {
public:
    DiffuseEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
};
