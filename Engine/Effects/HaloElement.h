// A glow that sits at a point of the world: projected to the screen each
// frame, faded in while its point is visible and out while it is covered,
// optionally jittered and faded with distance, turned with its screen x.
#pragma once

#include "Engine/Effects/FlareSprite.h"

#include <windows.h>
#include <d3dx8math.h>

// A world point as the screen sees it.
struct ScreenPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 0.0f;
};

// p = translation of world; M = view x projection; the viewport offset is not
// added.
ScreenPoint ProjectToScreen(const D3DXMATRIX& world, const D3DXMATRIX& viewProjection,
                            const D3DVIEWPORT8& viewport);

// Anything whose world matrix an element can follow.
class IHaloAnchor {
public:
    virtual ~IHaloAnchor() = default;
    virtual D3DXMATRIX WorldMatrix() const = 0;
};

class HaloElement {
public:
    static constexpr int kMaxIntensity = 255;

    // size is the given side in pixels, scaled by screenWidth / 1024.
    HaloElement(const D3DXMATRIX& world, float size, UINT screenWidth, DWORD showMs, DWORD hideMs,
                DWORD nowMs);

    // Projects the element (following its anchor when it has one), floors x
    // and y, and decides whether the probe pixel lies inside the viewport.
    void Project(const D3DXMATRIX& viewProjection, const D3DVIEWPORT8& viewport);

    // One fade step: elapsed ms since the previous step, covered when the
    // probe left the pixel unchanged.
    void StepIntensity(bool covered, DWORD nowMs);

    // The side length for this frame (jitter and distance fade applied) and
    // the jittered screen position; false when too far away to draw.
    bool Shape(const D3DXVECTOR3& eye, DWORD nowMs, float& side, float& x, float& y);

    // Draws the sprite at this frame's shape with the intensity as alpha.
    void Draw(IDirect3DDevice8* device, const D3DXVECTOR3& eye, DWORD nowMs);

    FlareSprite sprite;
    D3DXMATRIX world;
    const IHaloAnchor* followed = nullptr;
    ScreenPoint screen;
    bool onScreen = false;
    DWORD pixelBefore = 0, pixelAfter = 0;
    int intensity = kMaxIntensity;
    DWORD showTime, hideTime;
    DWORD lastUpdate;
    UINT size;
    float rotationFactor = 0.0f;
    bool enabled = true, jitterOn = true, distanceFadeOn = true;
    float fadeDistance;

private:
    float m_JitterScale;
    float m_OldOffsets[3] = {}, m_NewOffsets[3] = {};
    DWORD m_JitterTime;
};
