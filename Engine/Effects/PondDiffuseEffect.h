// Refraction-only water: the pond bed texture lit by the vertex colour, at
// the refraction coordinates the pond writes.
#pragma once

#include "Engine/Effects/MaterialEffect.h"

class PondDiffuseEffect final : public MaterialEffect {
public:
    PondDiffuseEffect(IDirect3DDevice8* pDevice, EffectMap& map);

    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override;

    static EffectClass& classWide();

private:
    EffectMap& m_Map;
};
