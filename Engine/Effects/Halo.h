// Halo elements and the occlusion probe they share: each visible element's
// pixel is sampled, a point is drawn there at the element's depth, and the
// pixel is sampled again through a small image surface; an unchanged pixel
// means the depth test hid the point, so the element is covered.
#pragma once

#include "Engine/Effects/HaloElement.h"

#include <memory>
#include <vector>

class Halo {
public:
    static constexpr UINT kProbeWidth = 64;

    explicit Halo(IDirect3DDevice8* device) : m_pDevice(device) {}
    ~Halo();
    Halo(const Halo&) = delete;
    Halo& operator=(const Halo&) = delete;

    HaloElement& Add(std::unique_ptr<HaloElement> element);

    // Probes, fades and draws every element for the current view; false when
    // no probe surface can be made (nothing is then drawn).
    bool Render(const D3DXVECTOR3& eye);

    const std::vector<std::unique_ptr<HaloElement>>& Elements() const { return m_Elements; }

    // The probe colour: the sample as 8-bit channels with its blue byte moved
    // by 10 (up when below 10), so the point differs from what lies there.
    static D3DCOLOR ProbeColour(DWORD sample, D3DFORMAT format);

private:
    bool CreateProbeSurface();
    void Sample(const std::vector<RECT>& rects, DWORD HaloElement::*field);
    void DrawProbes();

    IDirect3DDevice8* m_pDevice;
    std::vector<std::unique_ptr<HaloElement>> m_Elements;
    bool m_Tried = false;
    IDirect3DSurface8* m_pImage = nullptr;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    POINT m_Points[kProbeWidth] = {};
};
