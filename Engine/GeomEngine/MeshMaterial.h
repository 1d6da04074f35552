// What a mesh needs from its material: how many effect passes it draws with,
// how to set up one pass on the device, and whether it blends.  Material
// implements it; the scene graph depends on nothing more, so meshes can be
// drawn (and tested) with any implementation.
#pragma once

#include <d3d8.h>

class MeshMaterial {
public:
    virtual ~MeshMaterial() = default;

    // Lighting material, cull mode and the effect's states of one pass.  The
    // first apply builds the effect when it is not built yet.
    virtual void Apply(IDirect3DDevice8* device, UINT pass) = 0;
    // The effect's pass count; 0 while there is no effect.
    virtual UINT PassCount() const = 0;
    virtual bool HasEffect() const = 0;
    // Has an alpha map or a diffuse-alpha map with at least one texture.
    virtual bool IsTransparent() const = 0;
    // Bit 0 of the flags of the diffuse-alpha map.
    virtual bool IsColorKeyed() const = 0;
    // Hands the material's finished images to the device (the scene does,
    // once it has built the material).
    virtual void Preload() {}
};
