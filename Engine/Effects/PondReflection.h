// The pond's reflection: a render-target texture sized from the display
// mode with a depth surface of its own, the texture map that hands it to the
// water effect, and the pass that renders the scenes into it from the camera
// mirrored in the water plane.
#pragma once

#include "Engine/Effects/ReflectionWindow.h"
#include "Engine/GeomEngine/DiffuseMap.h"

#include <d3d8.h>

#include <memory>
#include <vector>

class Scene;

struct ReflectionSize {
    UINT width = 0;
    UINT height = 0;
};

// The reflection texture's size for a display of that many pixels: about
// half the screen in each direction, in powers of two.
ReflectionSize ReflectionSizeFor(UINT displayWidth, UINT displayHeight);

// The first of the 16-bit, then 32-bit formats the device can render into
// as a texture on the display format; the display format when none can.
D3DFORMAT ChooseReflectionFormat(IDirect3DDevice8* device, D3DFORMAT displayFormat);

class PondReflection {
public:
    explicit PondReflection(IDirect3DDevice8* device) : m_pDevice(device) {}
    // Logs and releases the texture, the depth surface and the map.
    ~PondReflection();
    PondReflection(const PondReflection&) = delete;
    PondReflection& operator=(const PondReflection&) = delete;

    // Creates the texture, its depth surface and the map, which samples
    // coordinate set 1 when the refraction takes set 0.  False (logged, and
    // nothing kept) when the texture or the depth surface cannot be made.
    bool Create(bool refraction);
    bool On() const { return m_pEnvPondDiffuseMap != nullptr; }

    // Draws the scenes, as the frame last updated them, into the texture
    // from the first scene's camera mirrored in the water plane of
    // waterWorld, leaving out what lies wholly below that plane, then
    // restores the target, depth surface, viewport and camera.  0 when off;
    // otherwise the first failure of the pass, else the result of the
    // viewport restore.
    HRESULT Render(const D3DMATRIX& waterWorld, const std::vector<Scene*>& scenes);
    // The same, clearing and drawing only the given rectangles of the
    // texture; the rest keeps what it held.
    HRESULT Render(const D3DMATRIX& waterWorld, const std::vector<Scene*>& scenes,
                   const std::vector<TexelRect>& window);

    DiffuseMap* Map() const { return m_pEnvPondDiffuseMap.get(); }
    IDirect3DTexture8* Texture() const { return m_pEnvironmentMapTexture; }
    IDirect3DSurface8* DepthSurface() const { return m_pDepthSurface; }
    UINT Width() const { return m_Width; }
    UINT Height() const { return m_Height; }

private:
    void DrawMirrored(const D3DMATRIX& waterWorld, const std::vector<Scene*>& scenes,
                      const TexelRect& rect);

    IDirect3DDevice8* m_pDevice;
    IDirect3DTexture8* m_pEnvironmentMapTexture = nullptr;
    IDirect3DSurface8* m_pDepthSurface = nullptr;
    std::unique_ptr<DiffuseMap> m_pEnvPondDiffuseMap;
    UINT m_Width = 0, m_Height = 0;
};
