// A textured square drawn in screen space with additive blending: one lens
// flare, or the drawing part of a halo element.
#pragma once

#include <windows.h>
#include <d3d8.h>

// Pre-transformed position, diffuse, specular, one texture coordinate pair.
struct FlareVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 32, "flare vertices hold 32 bytes");

class FlareSprite {
public:
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

    FlareSprite() = default;
    ~FlareSprite();
    FlareSprite(const FlareSprite&) = delete;
    FlareSprite& operator=(const FlareSprite&) = delete;

    // Loads the image from the named file, or from JPEGFILE resourceId when
    // the name is empty.  A failure is logged and leaves the sprite disabled.
    bool Load(IDirect3DDevice8* device, const char* imageName, int resourceId);

    // The corners of a square of side s centred on (x, y), rotated by angle
    // radians, with diffuse alpha from alpha.
    void Build(float x, float y, float side, float angle);
    // Draws the built corners with its states saved and restored.
    void Draw(IDirect3DDevice8* device) const;

    bool enabled = true;
    UINT side = 0;
    float x = 0.0f, y = 0.0f;
    BYTE alpha = 255;

    const FlareVertex* Vertices() const { return m_Vertices; }

private:
    IDirect3DTexture8* m_pTexture = nullptr;
    FlareVertex m_Vertices[4] = {};
};
