// A texture map for effect tests: fixed textures, coordinate set and map
// alpha, and a record of the stages it was set up on.
#pragma once

#include "Engine/Effects/EffectMap.h"

#include <vector>

class FakeEffectMap final : public EffectMap {
public:
    IDirect3DTexture8* current = nullptr;
    IDirect3DTexture8* first = nullptr;
    IDirect3DCubeTexture8* cube = nullptr;
    WORD texCoordIndex = 0;
    BYTE mapAlpha = 255;
    // Written as ADDRESSU by Apply, so a test can tell which set-up came last.
    DWORD addressMarker = D3DTADDRESS_MIRROR;
    std::vector<DWORD> appliedStages;

    IDirect3DTexture8* CurrentTexture() const override { return current; }
    WORD TexCoordIndex() const override { return texCoordIndex; }
    BYTE GetMapAlpha() const override { return mapAlpha; }
    void Apply(IDirect3DDevice8* device, DWORD stage) override {
        appliedStages.push_back(stage);
        device->SetTextureStageState(stage, D3DTSS_ADDRESSU, addressMarker);
    }
    IDirect3DCubeTexture8* CubeTexture() const override { return cube; }
    IDirect3DTexture8* FirstImage() const override { return first; }
};
