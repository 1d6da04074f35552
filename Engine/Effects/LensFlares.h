// The sun's halo and the chain of flares along the line from the sun through
// the screen centre, sharing the halo's fade.
#pragma once

#include "Engine/Effects/FlareElement.h"
#include "Engine/Effects/Halo.h"

#include <memory>
#include <vector>

class LensFlares {
public:
    // The halo's given side in pixels at a 1024-pixel-wide screen.
    static constexpr float kSunHaloSize = 600.0f;

    // Creates the halo element from imageName (or JPEGFILE haloResource),
    // without jitter or distance fade, and reads the viewport centre.
    LensFlares(IDirect3DDevice8* device, const char* imageName, int haloResource, float haloSize,
               const D3DXMATRIX& sunMatrix, DWORD hideMs, DWORD showMs);

    // The sun matrix the show uses: the sun node's world matrix moved 100
    // units along x.
    static D3DXMATRIX SunMatrixFrom(const D3DXMATRIX& sunWorld);

    // Loads the sprite and appends it to the chain.
    void AddFlare(const char* imageName, int resourceId, UINT side, float axisPosition);
    // The show's seven flares (JPEGFILE 111 to 117), sized by heightScale.
    void AddShowFlares(float heightScale);

    // New fade times of the halo, which the flares share.
    void SetTimes(DWORD hideMs, DWORD showMs) {
        m_pSun->hideTime = hideMs;
        m_pSun->showTime = showMs;
    }

    // Probes, fades and draws the halo, then the flares when it shows.
    void Render(const D3DXVECTOR3& eye);

    const Halo& GetHalo() const { return m_Halo; }
    HaloElement& SunElement() { return *m_pSun; }
    const std::vector<std::unique_ptr<FlareElement>>& Flares() const { return m_Flares; }
    int CentreX() const { return m_CentreX; }
    int CentreY() const { return m_CentreY; }

private:
    IDirect3DDevice8* m_pDevice;
    D3DXMATRIX m_SunMatrix;
    Halo m_Halo;
    HaloElement* m_pSun = nullptr;
    std::vector<std::unique_ptr<FlareElement>> m_Flares;
    int m_CentreX = 0, m_CentreY = 0;
};
