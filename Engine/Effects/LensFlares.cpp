/*
 * Keeps the sun's halo element inside a Halo plus a chain of flare sprites. Each frame Render
 * projects the sun matrix itself, lets the halo probe, fade and draw, then places every enabled
 * flare on the axis from the sun through the screen centre, with the sun element's intensity as
 * alpha. The centre is read once at construction, so a later viewport change does not move the
 * axis.
 */
#include "Engine/Effects/LensFlares.h"

#include <timeapi.h>

#include <iterator>

LensFlares::LensFlares(IDirect3DDevice8* device, const char* imageName, int haloResource,
                       float haloSize, const D3DXMATRIX& sunMatrix, DWORD hideMs, DWORD showMs)
    : m_pDevice(device), m_SunMatrix(sunMatrix), m_Halo(device) {
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);
    m_CentreX = static_cast<int>(viewport.Width / 2);
    m_CentreY = static_cast<int>(viewport.Height / 2);

    auto sun = std::make_unique<HaloElement>(sunMatrix, haloSize, viewport.Width, showMs, hideMs,
                                             timeGetTime());
    sun->sprite.Load(device, imageName, haloResource);
    sun->rotationFactor = 0.1f;
    sun->jitterOn = false;
    sun->distanceFadeOn = false;
    // The Halo takes ownership; m_pSun stays the handle through which SetTimes and Render reach
    // the element's fade times and intensity.
    m_pSun = &m_Halo.Add(std::move(sun));
}

D3DXMATRIX LensFlares::SunMatrixFrom(const D3DXMATRIX& sunWorld) {
    D3DXMATRIX m = sunWorld;
    m._41 += 100.0f;
    return m;
}

void LensFlares::AddFlare(const char* imageName, int resourceId, UINT side, float axisPosition) {
    auto flare = std::make_unique<FlareElement>();
    flare->sprite.Load(m_pDevice, imageName, resourceId);
    flare->sprite.side = side;
    flare->axisPosition = axisPosition;
    m_Flares.push_back(std::move(flare));
}

void LensFlares::AddShowFlares(float heightScale) {
    struct Flare {
        float side;
        float axis;
    };
    static constexpr Flare kFlares[] = {{20, 0.2885f}, {15, 0.3885f}, {30, 0.4535f}, {10, 0.545f},
                                        {60, 0.72f},   {40, 0.85f},   {17, 1.0f}};
    // Sides are multiplied by 6 and heightScale, so at heightScale 1 the first flare is 120
    // pixels; resource ids follow table order from 111.
    for (size_t i = 0; i < std::size(kFlares); ++i)
        AddFlare("", 111 + static_cast<int>(i),
                 static_cast<UINT>(kFlares[i].side * 6.0f * heightScale), kFlares[i].axis);
}

void LensFlares::Render(const D3DXVECTOR3& eye) {
    D3DVIEWPORT8 viewport{};
    m_pDevice->GetViewport(&viewport);
    D3DXMATRIX view, projection, viewProjection;
    m_pDevice->GetTransform(D3DTS_VIEW, &view);
    m_pDevice->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    // Projected without the viewport offset, just as the halo element projects itself.
    const ScreenPoint sun = ProjectToScreen(m_SunMatrix, viewProjection, viewport);

    // A failed probe surface leaves halo and flares undrawn, and a halo faded below 1 hides the
    // whole chain.
    if (!m_Halo.Render(eye))
        return;
    if (m_pSun->intensity < 1)
        return;
    const float cx = static_cast<float>(m_CentreX), cy = static_cast<float>(m_CentreY);
    for (const auto& flare : m_Flares) {
        FlareSprite& sprite = flare->sprite;
        if (!sprite.enabled)
            continue;
        FlareElement::Centre(flare->axisPosition, sun.x, sun.y, cx, cy, sprite.x, sprite.y);
        sprite.alpha = static_cast<BYTE>(m_pSun->intensity);
        sprite.Build(sprite.x, sprite.y, static_cast<float>(sprite.side), 0.0f);
        sprite.Draw(m_pDevice);
    }
}
