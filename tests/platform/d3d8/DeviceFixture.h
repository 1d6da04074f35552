// A device on a small hidden window, with helpers to draw screen-space quads
// and to read pixels back.
#pragma once

#include <d3d8.h>
#include <host/screenshot.h>

#include <gtest/gtest.h>

#include <functional>

struct SDL_Window;

// XYZRHW | DIFFUSE | SPECULAR | TEX1 (452): a pre-transformed vertex, as
// sprites and flares use.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
inline constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// XYZ | NORMAL | TEX1 (0x112), the scene files' main format.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
inline constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct Rgba {
    int r, g, b, a;
};

class DeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Creates the device (done by SetUp with these defaults).
    void createDevice(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8,
                      bool depth = true, D3DFORMAT depthFormat = D3DFMT_D16);
    void releaseDevice();

    // A quad covering the pixels [x0, x1) x [y0, y1), texture coordinates from
    // (u0, v0) at the top left to (u1, v1) at the bottom right.
    void drawQuad(float x0, float y0, float x1, float y1, D3DCOLOR diffuse, float u0 = 0.0f,
                  float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f, float z = 0.5f,
                  D3DCOLOR specular = 0);
    // A quad of untransformed XYZ | NORMAL | TEX1 vertices at the given corners
    // (x, y in the plane z), all with one normal.
    void drawMeshQuad(float x0, float y0, float x1, float y1, float z, D3DVECTOR normal,
                      float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    // Selects the texture-stage operation and arguments in one call.
    void setColorOp(DWORD stage, DWORD op, DWORD arg1, DWORD arg2 = D3DTA_CURRENT);
    void setAlphaOp(DWORD stage, DWORD op, DWORD arg1, DWORD arg2 = D3DTA_CURRENT);
    void drawFullQuad(D3DCOLOR diffuse) { drawQuad(0, 0, float(kSize), float(kSize), diffuse); }

    // The back buffer as it is now (read through the device interface).
    host::Image readBack();
    Rgba pixel(UINT x, UINT y);
    Rgba pixelOf(const host::Image& image, UINT x, UINT y);

    // A texture filled by a function of the texel position returning 0xAARRGGBB.
    IDirect3DTexture8* makeTexture(UINT width, UINT height,
                                   const std::function<D3DCOLOR(UINT, UINT)>& texel,
                                   D3DFORMAT format = D3DFMT_A8R8G8B8);
    IDirect3DTexture8* makeSolidTexture(D3DCOLOR color) {
        return makeTexture(4, 4, [color](UINT, UINT) { return color; });
    }

    SDL_Window* m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};

// Checks each channel of a pixel against the expected one within a tolerance.
::testing::AssertionResult ColorNear(const Rgba& actual, const Rgba& expected, int tolerance);
#define EXPECT_COLOR(actual, r, g, b, tol) EXPECT_TRUE(ColorNear(actual, Rgba{r, g, b, -1}, tol))
