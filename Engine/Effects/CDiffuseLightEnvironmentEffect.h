// A light-mapped diffuse pass, then a cube-map reflection darkened by the light map.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class CDiffuseLightEnvironmentEffect final : public MaterialEffect {
public:
    CDiffuseLightEnvironmentEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse, EffectMap& light,
                                   EffectMap& environment);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
    EffectMap& m_Light;
    EffectMap& m_Environment;
};
