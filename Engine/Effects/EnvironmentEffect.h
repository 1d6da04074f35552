// A cube-map reflection alone.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class EnvironmentEffect final : public MaterialEffect {
public:
    EnvironmentEffect(IDirect3DDevice8* pDevice, EffectMap& environment);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    // The technique and indices shared by every object of the class.
    static EffectClass& classWide();

private:
    EffectMap& m_Environment;
};
