// A material for scene-graph tests: a chosen pass count and transparency,
// and the cull mode of a one- or two-sided material set at every apply.
#pragma once

#include "Engine/GeomEngine/MeshMaterial.h"

#include <functional>
#include <vector>

class FakeMaterial : public MeshMaterial {
public:
    explicit FakeMaterial(UINT passes = 1, bool transparent = false, bool twoSided = false)
        : m_passes(passes), m_transparent(transparent), m_twoSided(twoSided) {}

    void Apply(IDirect3DDevice8* device, UINT pass) override {
        m_built = true;
        applied.push_back(pass);
        device->SetRenderState(D3DRS_CULLMODE, m_twoSided ? D3DCULL_NONE : D3DCULL_CCW);
    }
    UINT PassCount() const override { return m_built ? m_passes : 0; }
    bool HasEffect() const override { return m_built; }
    bool IsTransparent() const override { return m_transparent; }
    bool IsColorKeyed() const override { return false; }
    void Preload() override {
        ++preloads;
        if (onPreload)
            onPreload();
    }

    std::vector<UINT> applied;
    int preloads = 0;
    std::function<void()> onPreload;

private:
    UINT m_passes;
    bool m_transparent;
    bool m_twoSided;
    bool m_built = false;
};
