// A projected diffuse pass, then a reflection blended through an alpha mask.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class DiffuseProjectionEnvironmentAlphaEffect final : public MaterialEffect {
public:
    DiffuseProjectionEnvironmentAlphaEffect(IDirect3DDevice8* pDevice, EffectMap& diffuse,
                                            EffectMap& projection, EffectMap& environment,
                                            EffectMap& environmentAlpha);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Diffuse;
    EffectMap& m_Projection;
    EffectMap& m_Environment;
    EffectMap& m_EnvironmentAlpha;
};
