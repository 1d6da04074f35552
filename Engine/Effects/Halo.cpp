/*
 * Tests whether each halo element's screen point is hidden. It reads the back-buffer pixel under
 * the point, draws a one-pixel point there in a colour that differs from that pixel, then reads
 * the pixel again. Render runs this sequence each frame: it projects the elements, collects one
 * rectangle per visible element, samples pixelBefore, draws the probes, samples pixelAfter, then
 * steps and draws each element. The probe surface is created once, on the first Render. The order
 * of on-screen elements links each rectangle, each copied pixel and each probe point.
 */
#include "Engine/Effects/Halo.h"

#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <timeapi.h>

#include <cstring>
#include <iterator>

namespace {

bool SixteenBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return true;
    default:
        return false;
    }
}

struct ProbeVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};

} // namespace

Halo::~Halo() {
    if (m_pImage)
        m_pImage->Release();
}

HaloElement& Halo::Add(std::unique_ptr<HaloElement> element) {
    m_Elements.push_back(std::move(element));
    return *m_Elements.back();
}

// Expands the sample to 8 bits per channel and moves blue by 10, so the probe's blue differs from
// the blue that was read. For R5G6B5 sample 0xFFFF every channel becomes 255 and blue then becomes
// 245; for a 32-bit sample 0x00204060, blue 96 becomes 86.
D3DCOLOR Halo::ProbeColour(DWORD sample, D3DFORMAT format) {
    DWORD r, g, b;
    if (format == D3DFMT_R5G6B5) {
        r = ((sample >> 11) & 31) * 255 / 31;
        g = ((sample >> 5) & 63) * 255 / 63;
        b = (sample & 31) * 255 / 31;
    } else if (SixteenBits(format)) {
        r = ((sample >> 10) & 31) * 255 / 31;
        g = ((sample >> 5) & 31) * 255 / 31;
        b = (sample & 31) * 255 / 31;
    } else {
        r = (sample >> 16) & 255;
        g = (sample >> 8) & 255;
        b = sample & 255;
    }
    b = b < 10 ? b + 10 : b - 10;
    return D3DCOLOR_ARGB(255, r, g, b);
}

bool Halo::CreateProbeSurface() {
    // Set before trying, so a failed creation is not retried on later frames.
    m_Tried = true;
    IDirect3DSurface8* target = nullptr;
    if (SUCCEEDED(m_pDevice->GetRenderTarget(&target)) && target) {
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        target->Release();
        m_Format = desc.Format;
        // A one-row surface is tried first, then a square one; either way Sample reads only row 0.
        if (FAILED(m_pDevice->CreateImageSurface(kProbeWidth, 1, m_Format, &m_pImage)) &&
            FAILED(m_pDevice->CreateImageSurface(kProbeWidth, kProbeWidth, m_Format, &m_pImage)))
            m_pImage = nullptr;
    }
    if (!m_pImage) {
        WriteLog(g_Log, "Error in Halo.cpp: Can't create image surface!\n");
        return false;
    }
    // Rectangle i is copied to column i of row 0, so the pixel slots follow rectangle order.
    for (UINT i = 0; i < kProbeWidth; ++i)
        m_Points[i] = POINT{static_cast<LONG>(i), 0};
    return true;
}

void Halo::Sample(const std::vector<RECT>& rects, DWORD HaloElement::*field) {
    if (rects.empty())
        return;
    IDirect3DSurface8* target = nullptr;
    if (FAILED(m_pDevice->GetRenderTarget(&target)) || !target)
        return;
    // If the copy or the lock fails, the fields keep their previous values.
    const HRESULT copied = m_pDevice->CopyRects(
        target, rects.data(), static_cast<UINT>(rects.size()), m_pImage, m_Points);
    target->Release();
    D3DLOCKED_RECT locked{};
    if (FAILED(copied) || FAILED(m_pImage->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return;
    const BYTE* row = static_cast<const BYTE*>(locked.pBits);
    const bool narrow = SixteenBits(m_Format);
    size_t slot = 0;
    // Slots are matched to elements by skipping those off screen. This holds because Render pushes
    // a rectangle for each on-screen element and clears onScreen for the rest.
    for (const auto& element : m_Elements) {
        if (!element->onScreen)
            continue;
        DWORD value = 0;
        if (narrow) {
            WORD word;
            std::memcpy(&word, row + 2 * slot, sizeof word);
            value = word;
        } else {
            std::memcpy(&value, row + 4 * slot, sizeof value);
        }
        (*element).*field = value;
        ++slot;
    }
    m_pImage->UnlockRect();
}

void Halo::DrawProbes() {
    static constexpr D3DRENDERSTATETYPE kSaved[] = {D3DRS_CULLMODE, D3DRS_ZWRITEENABLE,
                                                    D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE};
    DWORD saved[std::size(kSaved)];
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->GetRenderState(kSaved[i], &saved[i]);
    DWORD savedStages[2];
    for (DWORD stage = 0; stage < 2; ++stage)
        m_pDevice->GetTextureStageState(stage, D3DTSS_COLOROP, &savedStages[stage]);

    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDevice->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    for (const auto& element : m_Elements) {
        if (!element->onScreen)
            continue;
        // The point uses the element's projected depth, so it changes the pixel only where the
        // device's depth test lets it through. With depth writes off, it leaves the depth buffer
        // unchanged.
        const ProbeVertex point{element->screen.x, element->screen.y, element->screen.z, 1.0f,
                                ProbeColour(element->pixelBefore, m_Format)};
        m_pDevice->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
    }

    // Everything the probe changed goes back, not only depth writes and the
    // alpha test: the passes after the flares rely on culling and stage 0.
    for (DWORD stage = 0; stage < 2; ++stage)
        m_pDevice->SetTextureStageState(stage, D3DTSS_COLOROP, savedStages[stage]);
    for (size_t i = 0; i < std::size(kSaved); ++i)
        m_pDevice->SetRenderState(kSaved[i], saved[i]);
}

bool Halo::Render(const D3DXVECTOR3& eye) {
    if (!m_Tried)
        CreateProbeSurface();
    if (!m_pImage)
        return false;

    D3DVIEWPORT8 viewport{};
    m_pDevice->GetViewport(&viewport);
    D3DXMATRIX view, projection, viewProjection;
    m_pDevice->GetTransform(D3DTS_VIEW, &view);
    m_pDevice->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);

    std::vector<RECT> rects;
    for (const auto& element : m_Elements) {
        element->Project(viewProjection, viewport);
        // On-screen elements beyond the first kProbeWidth are treated as off screen, because the
        // probe row has only that many columns.
        if (element->onScreen && rects.size() < kProbeWidth) {
            const LONG x = static_cast<LONG>(element->screen.x);
            const LONG y = static_cast<LONG>(element->screen.y);
            rects.push_back(RECT{x, y, x + 1, y + 1});
        } else {
            element->onScreen = false;
            // Both pixels set to zero make StepIntensity receive true for each element that was
            // not probed.
            element->pixelBefore = element->pixelAfter = 0;
        }
    }

    Sample(rects, &HaloElement::pixelBefore);
    // Without rectangles, both samples return at once and no probe is drawn.
    if (!rects.empty())
        DrawProbes();
    Sample(rects, &HaloElement::pixelAfter);

    const DWORD now = timeGetTime();
    for (const auto& element : m_Elements) {
        // The flag is true when drawing the probe left the pixel unchanged. All elements share one
        // time reading per frame.
        element->StepIntensity(element->pixelAfter == element->pixelBefore, now);
        element->Draw(m_pDevice, eye, now);
    }
    return true;
}
