// What a material effect reads from a texture map of its material.  The
// scene's texture maps implement it; effects depend on nothing more.
#pragma once

#include <d3d8.h>

class EffectMap {
public:
    // The texture of the current animation frame; null when the map has none.
    virtual IDirect3DTexture8* CurrentTexture() const = 0;
    // The texture-coordinate set the map samples.
    virtual WORD TexCoordIndex() const = 0;
    // The map alpha byte (only diffuse maps keep one; others answer 255).
    virtual BYTE GetMapAlpha() const = 0;
    // Sets the stage's address modes and texture transform for this map.
    virtual void Apply(IDirect3DDevice8* device, DWORD stage) = 0;
    // The cube texture built from the map's images, or null.
    virtual IDirect3DCubeTexture8* CubeTexture() const = 0;
    // Frame 0, drawn as a sphere map where no cube texture exists; may be null.
    virtual IDirect3DTexture8* FirstImage() const = 0;

protected:
    ~EffectMap() = default;
};
