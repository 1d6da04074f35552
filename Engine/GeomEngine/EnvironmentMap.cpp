/*
 * Manages the cube texture an environment map holds beside its frames. Copies and assignment share
 * the pointer and add a COM reference, the destructor releases it, and Preload passes on to it.
 * FinishLoading runs once the frames exist. It reuses a cube already cached for frame 1's texture;
 * otherwise, for exactly seven frames, it creates a one-level managed cube as wide as frame 1,
 * enters it in CubeMapCache, and copies the frames at indices 1 to 6 into its six faces.
 */
#include "Engine/GeomEngine/EnvironmentMap.h"

#include "Engine/GeomEngine/CubeMapCache.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

namespace {

constexpr size_t kCubeFrameCount = 7;

} // namespace

EnvironmentMap::EnvironmentMap(const EnvironmentMap& other) : TexMap(other) {
    m_pCube = other.m_pCube;
    if (m_pCube)
        m_pCube->AddRef();
}

EnvironmentMap& EnvironmentMap::operator=(const EnvironmentMap& other) {
    if (this == &other)
        return *this;
    TexMap::operator=(other);
    // The new reference is added before the old one is released, so the cube stays alive when both
    // objects already share it.
    if (other.m_pCube)
        other.m_pCube->AddRef();
    if (m_pCube)
        m_pCube->Release();
    m_pCube = other.m_pCube;
    return *this;
}

EnvironmentMap::~EnvironmentMap() {
    if (m_pCube)
        m_pCube->Release();
}

void EnvironmentMap::Preload() {
    TexMap::Preload();
    if (m_pCube)
        m_pCube->PreLoad();
}

void EnvironmentMap::FinishLoading(IDirect3DDevice8* device) {
    if (FrameCount() < 2)
        return;
    IDirect3DTexture8* frame1 = Frame(1);
    // Find returns the cube with a reference already added for this map, so the old cube is
    // released and the pointer kept without another AddRef.
    if (IDirect3DCubeTexture8* shared = CubeMapCache::Find(frame1)) {
        if (m_pCube)
            m_pCube->Release();
        m_pCube = shared;
        return;
    }
    if (FrameCount() != kCubeFrameCount)
        return;

    D3DSURFACE_DESC desc{};
    frame1->GetLevelDesc(0, &desc);
    IDirect3DCubeTexture8* cube = nullptr;
    if (FAILED(device->CreateCubeTexture(desc.Width, 1, 0, desc.Format, D3DPOOL_MANAGED, &cube)) ||
        !cube) {
        WriteLog(g_Log, "Warning: Can't create cube environment map!\n");
        return;
    }
    // The cache takes its own reference, and the creation reference stays with this map.
    CubeMapCache::Add(frame1, cube);
    if (m_pCube)
        m_pCube->Release();
    m_pCube = cube;

    // Each face is copied from its frame's level 0. A failure is logged and the remaining faces
    // are still tried, and whichever surfaces were obtained are released.
    for (UINT face = 0; face < 6; ++face) {
        IDirect3DSurface8* from = nullptr;
        IDirect3DSurface8* to = nullptr;
        HRESULT hr = Frame(1 + face)->GetSurfaceLevel(0, &from);
        if (SUCCEEDED(hr))
            hr = cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &to);
        if (SUCCEEDED(hr))
            hr = device->CopyRects(from, nullptr, 0, to, nullptr);
        if (FAILED(hr))
            WriteLog(g_Log, "Warning: Can't load cube environment map!\n");
        if (to)
            to->Release();
        if (from)
            from->Release();
    }
}
