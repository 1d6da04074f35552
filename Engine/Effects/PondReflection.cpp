/*
 * Makes and drives the pond's reflection target. Create sizes a render-target texture from the
 * display mode, picks a format, makes a matching depth surface and wraps the texture in a diffuse
 * map; the map's presence is what On reports. Render swaps the device's target and viewport, then
 * DrawMirrored clears each rectangle and draws the scenes from the mirrored camera. The original
 * target, depth surface and viewport are restored afterwards, even when the pass fails.
 */
#include "Engine/Effects/PondReflection.h"

#include "Engine/Effects/PondErrors.h"
#include "Engine/GeomEngine/Scene.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <d3dx8.h>

#include <optional>

namespace {

// The formats are tried in this order, and the first one the device accepts is used.
constexpr D3DFORMAT kReflectionFormats[] = {D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                            D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};

// The pointer is cleared after release, so later checks and calls skip it.
template <typename T> void ReleaseAndClear(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

ReflectionSize ReflectionSizeFor(UINT displayWidth, UINT displayHeight) {
    ReflectionSize size;
    // For example, 800×600 gives 512×512, 640×480 gives 512×256, 320×240 gives 256×128 and
    // 1280×1024 gives 1024×512.
    size.width = displayWidth < 640 ? 256 : displayWidth <= 1024 ? 512 : 1024;
    size.height = displayHeight < 400 ? 128 : displayHeight < 600 ? 256 : 512;
    return size;
}

D3DFORMAT ChooseReflectionFormat(IDirect3DDevice8* device, D3DFORMAT displayFormat) {
    IDirect3D8* d3d = nullptr;
    // GetDirect3D adds a reference, which is released after the search.
    if (FAILED(device->GetDirect3D(&d3d)) || !d3d)
        return displayFormat;
    D3DFORMAT chosen = displayFormat;
    for (D3DFORMAT format : kReflectionFormats) {
        // The check is on adapter 0 with the hardware device type, for a render-target texture.
        if (SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat,
                                             D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format))) {
            chosen = format;
            break;
        }
    }
    d3d->Release();
    return chosen;
}

bool PondReflection::Create(bool refraction) {
    D3DDISPLAYMODE mode{};
    if (FAILED(m_pDevice->GetDisplayMode(&mode))) {
        LogPondError(PondErrorLine::kEnvironmentTexture);
        return false;
    }
    const ReflectionSize size = ReflectionSizeFor(mode.Width, mode.Height);
    const D3DFORMAT format = ChooseReflectionFormat(m_pDevice, mode.Format);
    WriteLog(g_Log, " Try to create EnvMap %u x %u x %u\n", size.width, size.height,
             static_cast<unsigned>(format));

    if (FAILED(D3DXCreateTexture(m_pDevice, size.width, size.height, 1, D3DUSAGE_RENDERTARGET,
                                 format, D3DPOOL_DEFAULT, &m_pEnvironmentMapTexture)) ||
        !m_pEnvironmentMapTexture) {
        m_pEnvironmentMapTexture = nullptr;
        LogPondError(PondErrorLine::kEnvironmentTexture);
        return false;
    }
    // The device may round the size; the viewport of the pass follows it.
    D3DSURFACE_DESC desc{};
    // The requested size is filled in first, so it stays if GetLevelDesc fails.
    desc.Width = size.width;
    desc.Height = size.height;
    m_pEnvironmentMapTexture->GetLevelDesc(0, &desc);
    WriteLog(g_Log, " EnvMap params: %u x %u\n", desc.Width, desc.Height);
    m_Width = desc.Width;
    m_Height = desc.Height;

    // The depth surface takes the texture's actual size and a 16-bit format.
    if (FAILED(m_pDevice->CreateDepthStencilSurface(m_Width, m_Height, D3DFMT_D16,
                                                    D3DMULTISAMPLE_NONE, &m_pDepthSurface)) ||
        !m_pDepthSurface) {
        m_pDepthSurface = nullptr;
        // The texture is released too, so a failed Create keeps nothing.
        ReleaseAndClear(m_pEnvironmentMapTexture);
        LogPondError(PondErrorLine::kDepthSurface);
        return false;
    }

    m_pEnvPondDiffuseMap = std::make_unique<DiffuseMap>();
    m_pEnvPondDiffuseMap->AddTexture(m_pEnvironmentMapTexture);
    m_pEnvPondDiffuseMap->SetMapAlpha(255);
    // With refraction on, set 0 holds the refraction coordinates, so the reflection samples set 1.
    m_pEnvPondDiffuseMap->SetTexCoordIndex(refraction ? 1 : 0);
    return true;
}

PondReflection::~PondReflection() {
    WriteLog(g_Log, " Delete m_pEnvironmentMapTexture\n");
    // Release returns the remaining reference count, and that count is what gets logged.
    if (m_pEnvironmentMapTexture)
        WriteLog(g_Log, " m_pEnvironmentMapTexture has %u references\n",
                 static_cast<unsigned>(m_pEnvironmentMapTexture->Release()));
    WriteLog(g_Log, " Delete m_pDepthSurface\n");
    if (m_pDepthSurface)
        WriteLog(g_Log, " m_pDepthSurface has %u references\n",
                 static_cast<unsigned>(m_pDepthSurface->Release()));
    // The pond keeps no texture of its own besides the reflection; the line
    // stays so that shutdown logs read the same whatever the water type.
    WriteLog(g_Log, " Delete m_pPondTexture\n");
    WriteLog(g_Log, " Delete m_pEnvPondDiffuseMap\n");
    m_pEnvPondDiffuseMap.reset();
}

HRESULT PondReflection::Render(const D3DMATRIX& waterWorld, const std::vector<Scene*>& scenes) {
    // With no window given, the whole texture is one rectangle.
    return Render(waterWorld, scenes, {TexelRect{0, 0, m_Width, m_Height}});
}

HRESULT PondReflection::Render(const D3DMATRIX& waterWorld, const std::vector<Scene*>& scenes,
                               const std::vector<TexelRect>& window) {
    // When Create did not succeed, this returns 0 without touching the device.
    if (!On())
        return 0;

    D3DVIEWPORT8 saved{};
    m_pDevice->GetViewport(&saved);
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* depth = nullptr;
    IDirect3DSurface8* surface = nullptr;
    // These calls add references, which are released at the end, whatever the result.
    m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    m_pDevice->GetDepthStencilSurface(&depth);
    m_pEnvironmentMapTexture->GetSurfaceLevel(0, &surface);

    HRESULT hr = m_pDevice->SetRenderTarget(surface, m_pDepthSurface);
    if (FAILED(hr)) {
        LogPondError(PondErrorLine::kSetRenderTarget);
    } else {
        for (const TexelRect& rect : window) {
            // Each rectangle becomes a viewport offset by the saved viewport's origin, keeping its
            // depth range.
            const D3DVIEWPORT8 viewport{saved.X + rect.x, saved.Y + rect.y, rect.width,
                                        rect.height, saved.MinZ,        saved.MaxZ};
            hr = m_pDevice->SetViewport(&viewport);
            if (FAILED(hr)) {
                LogPondError(PondErrorLine::kSetViewport);
                // The remaining rectangles are skipped, but the target and viewport are still
                // restored.
                break;
            }
            DrawMirrored(waterWorld, scenes, rect);
        }

        // A failure of the pass stays the result even when the restore works,
        // so that the frame loop learns of it.
        const HRESULT target = m_pDevice->SetRenderTarget(backBuffer, depth);
        if (FAILED(target))
            LogPondError(PondErrorLine::kRestoreRenderTarget);
        const HRESULT restored = m_pDevice->SetViewport(&saved);
        if (FAILED(restored))
            LogPondError(PondErrorLine::kRestoreViewport);
        if (SUCCEEDED(hr))
            hr = FAILED(target) ? target : restored;
    }

    ReleaseAndClear(surface);
    ReleaseAndClear(backBuffer);
    ReleaseAndClear(depth);
    return hr;
}

void PondReflection::DrawMirrored(const D3DMATRIX& waterWorld, const std::vector<Scene*>& scenes,
                                  const TexelRect& rect) {
    // In Direct3D 8, a Clear with no rectangles covers only the current viewport, so only this
    // rectangle is cleared to opaque black at depth 1.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    SceneCamera* camera =
        scenes.empty() || !scenes.front() ? nullptr : scenes.front()->ActiveCamera();
    // The inverse world's z translation puts the plane at the water's height.
    D3DXMATRIX inverse;
    const D3DXMATRIX world(waterWorld);
    D3DXMatrixInverse(&inverse, nullptr, &world);
    const float offset = inverse._43;
    // What lies wholly on the far side of the water from the camera cannot
    // show in its mirror image.
    std::optional<D3DXPLANE> above;
    // When the rectangle is smaller than the texture, the projection is cropped to that slice.
    const bool part = rect.width != m_Width || rect.height != m_Height;
    if (camera) {
        camera->SetMirrorPlane(1.0f, offset);
        camera->SetMirror(true);
        if (part)
            camera->SetProjectionCrop(CropProjection(rect, m_Width, m_Height));
        camera->ApplyViewAndProjection(m_pDevice);
        // For an unrotated water at height 2, offset is -2. A camera at z 5 then gives side 1 and
        // the plane z − 2, which is positive on the camera's side.
        const float side = camera->World()._43 + offset < 0.0f ? -1.0f : 1.0f;
        above = D3DXPLANE(0.0f, 0.0f, side, side * offset);
    }
    // The frame has updated the scenes; this pass only draws them.
    for (Scene* scene : scenes)
        if (scene)
            scene->Draw(m_pDevice, above ? &*above : nullptr);
    if (camera) {
        // The crop and the mirror are undone and the normal view is sent back to the device.
        camera->ClearProjectionCrop();
        camera->SetMirror(false);
        camera->ApplyViewAndProjection(m_pDevice);
    }
}
