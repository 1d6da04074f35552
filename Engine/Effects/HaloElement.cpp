/*
 * Turns a world point into a screen point, moves an element's intensity toward 255 or 0 depending
 * on whether its probe pixel was covered, and shapes and draws its sprite. Project runs first each
 * frame and sets screen and onScreen, StepIntensity uses the covered result, and Draw asks Shape
 * for this frame's side and position.
 */
#include "Engine/Effects/HaloElement.h"

#include <crt.h>

#include <cmath>

namespace {

constexpr float kDegreesToRadians = 0.017444445f;
constexpr float kJitterAmplitudes[3] = {20.0f, 1.0f, 1.0f}; // size, x, y
constexpr DWORD kJitterPeriodMs = 100;

float Random01() {
    // Scales a rand() value by 1/32767; each jitter refresh calls it three times, in a fixed
    // order.
    return static_cast<float>(crt::rand()) / 32767.0f;
}

} // namespace

ScreenPoint ProjectToScreen(const D3DXMATRIX& world, const D3DXMATRIX& m,
                            const D3DVIEWPORT8& viewport) {
    const float px = world._41, py = world._42, pz = world._43;
    ScreenPoint s;
    const float w = px * m._14 + py * m._24 + pz * m._34 + m._44;
    s.x = 0.5f * viewport.Width * ((px * m._11 + py * m._21 + pz * m._31 + m._41) / w + 1.0f);
    s.y = 0.5f * viewport.Height * (1.0f - (px * m._12 + py * m._22 + pz * m._32 + m._42) / w);
    s.z = (px * m._13 + py * m._23 + pz * m._33 + m._43) / w;
    s.rhw = w;
    return s;
}

// At a 1280-pixel-wide screen a given size of 600 gives a side of 750 pixels and a jitter scale of
// 1.25; fadeDistance stays 30 times the unscaled size.
HaloElement::HaloElement(const D3DXMATRIX& worldIn, float givenSize, UINT screenWidth, DWORD showMs,
                         DWORD hideMs, DWORD nowMs)
    : world(worldIn), showTime(showMs), hideTime(hideMs), lastUpdate(nowMs),
      size(static_cast<UINT>(givenSize * static_cast<float>(screenWidth) / 1024.0f)),
      fadeDistance(givenSize * 30.0f), m_JitterScale(static_cast<float>(screenWidth) / 1024.0f),
      m_JitterTime(nowMs) {}

void HaloElement::Project(const D3DXMATRIX& viewProjection, const D3DVIEWPORT8& viewport) {
    if (followed)
        world = followed->WorldMatrix();
    screen = ProjectToScreen(world, viewProjection, viewport);
    // Flooring gives the whole pixel the probe will sample.
    screen.x = std::floor(screen.x);
    screen.y = std::floor(screen.y);
    // The probe pixel must lie inside the render target: the right and
    // bottom edges are outside it, and so is a point behind the eye.
    const float left = static_cast<float>(viewport.X), top = static_cast<float>(viewport.Y);
    onScreen = screen.rhw > 0.0f && left <= screen.x &&
               screen.x < left + static_cast<float>(viewport.Width) && top <= screen.y &&
               screen.y < top + static_cast<float>(viewport.Height) && viewport.MinZ <= screen.z &&
               screen.z <= viewport.MaxZ;
    if (!onScreen)
        pixelBefore = pixelAfter = 0;
}

void HaloElement::StepIntensity(bool covered, DWORD nowMs) {
    const float elapsed = static_cast<float>(nowMs - lastUpdate);
    lastUpdate = nowMs;
    if (covered) {
        if (intensity > 0) {
            // With hideTime 500 and 100 ms elapsed the step is -51, and a zero hideTime drops all
            // 255 at once. The step is truncated to an int, so 1 ms elapsed with that hideTime
            // moves nothing.
            const float step =
                hideTime > 0 ? elapsed / static_cast<float>(hideTime) * -255.0f : -255.0f;
            intensity += static_cast<int>(std::fmax(step, -255.0f));
            if (intensity < 0)
                intensity = 0;
        }
    } else if (intensity != kMaxIntensity) {
        const float step = showTime > 0 ? elapsed / static_cast<float>(showTime) * 255.0f : 255.0f;
        intensity += static_cast<int>(std::fmin(step, 255.0f));
        if (intensity > kMaxIntensity)
            intensity = kMaxIntensity;
    }
}

bool HaloElement::Shape(const D3DXVECTOR3& eye, DWORD nowMs, float& side, float& x, float& y) {
    side = static_cast<float>(size);
    x = screen.x;
    y = screen.y;
    if (jitterOn) {
        // Every 100 ms new target offsets are drawn and the previous ones kept. The size offset
        // uses Random01() - 1, so for rand() values up to 32767 it only shrinks the side; x and y
        // are centred on zero.
        if (nowMs - m_JitterTime > kJitterPeriodMs) {
            for (int i = 0; i < 3; ++i)
                m_OldOffsets[i] = m_NewOffsets[i];
            m_NewOffsets[0] = (Random01() - 1.0f) * kJitterAmplitudes[0] * m_JitterScale;
            m_NewOffsets[1] = (2.0f * Random01() - 1.0f) * kJitterAmplitudes[1] * m_JitterScale;
            m_NewOffsets[2] = (2.0f * Random01() - 1.0f) * kJitterAmplitudes[2] * m_JitterScale;
            m_JitterTime = nowMs;
        }
        // d runs from 0 at a refresh to 1 after 100 ms, blending old offsets into new; at 50 ms
        // each counts half.
        const float d = static_cast<float>(nowMs - m_JitterTime) * 0.01f;
        side += d * m_NewOffsets[0] + (1.0f - d) * m_OldOffsets[0];
        x += d * m_NewOffsets[1] + (1.0f - d) * m_OldOffsets[1];
        y += d * m_NewOffsets[2] + (1.0f - d) * m_OldOffsets[2];
    }
    if (distanceFadeOn) {
        const D3DXVECTOR3 to(world._41 - eye.x, world._42 - eye.y, world._43 - eye.z);
        const float dist = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        if (dist > fadeDistance)
            return false;
        // Between half and all of fadeDistance the side shrinks linearly to zero: with
        // fadeDistance 300 and dist 225 it is halved.
        if (dist > fadeDistance * 0.5f)
            side *= 2.0f - dist / (fadeDistance * 0.5f);
    }
    return true;
}

void HaloElement::Draw(IDirect3DDevice8* device, const D3DXVECTOR3& eye, DWORD nowMs) {
    if (!enabled || intensity <= 0)
        return;
    float side = 0.0f, x = 0.0f, y = 0.0f;
    if (!Shape(eye, nowMs, side, x, y))
        return;
    sprite.alpha = static_cast<BYTE>(intensity);
    // The angle follows screen x, so the sprite turns as it crosses the screen.
    sprite.Build(x, y, side, rotationFactor * kDegreesToRadians * x);
    sprite.Draw(device);
}
