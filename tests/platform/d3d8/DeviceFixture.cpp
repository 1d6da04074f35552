/*
 * Brings up the test fixture. SetUp starts SDL video once per process, opens a hidden kSize-square
 * window and gets an IDirect3D8 object, then createDevice makes a windowed device with lighting,
 * culling and depth testing off. TearDown releases the device and then the IDirect3D8 object, and
 * expects each reference count to reach zero. The draw helpers send four-vertex triangle strips
 * through DrawPrimitiveUP. readBack and pixel copy the back buffer into RGBA bytes for ColorNear
 * to compare channel by channel. Tests may call createDevice again mid-test, since it first
 * releases the current device.
 */
#include "DeviceFixture.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

::testing::AssertionResult ColorNear(const Rgba& actual, const Rgba& expected, int tolerance) {
    // An expected channel below zero is not checked. EXPECT_COLOR passes -1 for alpha, so for
    // example (130, 64, 0, 255) against (128, 64, 0, -1) with a tolerance of 2 passes.
    const int a[4] = {actual.r, actual.g, actual.b, actual.a};
    const int e[4] = {expected.r, expected.g, expected.b, expected.a};
    for (int i = 0; i < 4; ++i) {
        if (e[i] >= 0 && std::abs(a[i] - e[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                   << actual.a << ") expected (" << expected.r << ", " << expected.g << ", "
                   << expected.b << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

void DeviceTest::SetUp() {
    // Video stays initialised until the process ends: quitting it unloads the
    // host's libraries, and the leak checker could then no longer name (and
    // suppress) what they keep for the life of the process.
    static const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Because video is a static, a failure on the first start is kept, and every later test fails
    // here too.
    ASSERT_TRUE(video) << SDL_GetError();
    m_window = SDL_CreateWindow("d3d8 test", 0, 0, int(kSize), int(kSize),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    // Uses the defaults: X8R8G8B8 with a D16 depth buffer, sized to the window.
    createDevice(kSize, kSize);
}

void DeviceTest::TearDown() {
    releaseDevice();
    if (m_d3d) {
        // Runs after releaseDevice, so a count above zero means a reference to the IDirect3D8
        // object is still held somewhere.
        EXPECT_EQ(m_d3d->Release(), 0u);
        m_d3d = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void DeviceTest::createDevice(UINT width, UINT height, D3DFORMAT format, bool depth,
                              D3DFORMAT depthFormat) {
    // Precondition: m_d3d and m_window exist. Releasing first lets a test rebuild the device with
    // another size or format.
    releaseDevice();
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = depth;
    pp.AutoDepthStencilFormat = depthFormat;
    pp.hDeviceWindow = reinterpret_cast<HWND>(m_window);
    // An ASSERT inside a void helper returns from the helper only. On failure the render-state
    // calls below are skipped, and the test goes on with whatever m_device holds.
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(m_window),
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_device),
              D3D_OK);
    // Screen-space drawing without lighting or culling surprises.
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // With the depth test off, quads drawn at any z overwrite what is there; tests that need depth
    // turn it on themselves.
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

void DeviceTest::releaseDevice() {
    if (m_device) {
        // Expecting zero makes a test fail if a reference to the device is still held anywhere.
        EXPECT_EQ(m_device->Release(), 0u);
        m_device = nullptr;
    }
}

void DeviceTest::drawQuad(float x0, float y0, float x1, float y1, D3DCOLOR diffuse, float u0,
                          float v0, float u1, float v1, float z, D3DCOLOR specular) {
    // Pixel centres sit on integer coordinates: edges at -0.5 cover whole pixels.
    const ScreenVertex quad[4] = {
        {x0 - 0.5f, y0 - 0.5f, z, 1.0f, diffuse, specular, u0, v0},
        {x1 - 0.5f, y0 - 0.5f, z, 1.0f, diffuse, specular, u1, v0},
        {x0 - 0.5f, y1 - 0.5f, z, 1.0f, diffuse, specular, u0, v1},
        {x1 - 0.5f, y1 - 0.5f, z, 1.0f, diffuse, specular, u1, v1},
    };
    // The FVF is set on every call, because tests switch vertex formats between draws.
    m_device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)),
              D3D_OK);
}

void DeviceTest::drawMeshQuad(float x0, float y0, float x1, float y1, float z, D3DVECTOR n,
                              float u0, float v0, float u1, float v1) {
    // The first vertex is (x0, y1), the top left in y-up space, and it takes (u0, v0). So v grows
    // downward on screen, as in drawQuad, after the world, view and projection transforms.
    const MeshVertex quad[4] = {
        {x0, y1, z, n.x, n.y, n.z, u0, v0},
        {x1, y1, z, n.x, n.y, n.z, u1, v0},
        {x0, y0, z, n.x, n.y, n.z, u0, v1},
        {x1, y0, z, n.x, n.y, n.z, u1, v1},
    };
    m_device->SetVertexShader(kMeshFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(MeshVertex)), D3D_OK);
}

void DeviceTest::setColorOp(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) {
    m_device->SetTextureStageState(stage, D3DTSS_COLOROP, op);
    m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
    m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
}

void DeviceTest::setAlphaOp(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) {
    m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, op);
    m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, arg1);
    m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, arg2);
}

host::Image DeviceTest::readBack() {
    host::Image image;
    EXPECT_TRUE(host::ReadBackBuffer(m_device, image, false));
    return image;
}

Rgba DeviceTest::pixelOf(const host::Image& image, UINT x, UINT y) {
    // Tightly packed rows of 4 bytes per pixel. For example, (3, 2) in a 64-wide image starts at
    // byte (2*64 + 3)*4 = 524.
    const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

Rgba DeviceTest::pixel(UINT x, UINT y) {
    // Reads the whole back buffer on every call. Tests that sample several pixels call readBack
    // once and then use pixelOf.
    return pixelOf(readBack(), x, y);
}

IDirect3DTexture8* DeviceTest::makeTexture(UINT width, UINT height,
                                           const std::function<D3DCOLOR(UINT, UINT)>& texel,
                                           D3DFORMAT format) {
    IDirect3DTexture8* texture = nullptr;
    // EXPECT rather than ASSERT, so the helper can still return nullptr to the caller.
    EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    if (!texture) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
        // Rows advance by Pitch, which may exceed width*4. Each texel is written as 4 raw bytes,
        // which fits the default 32-bit format.
        auto* row = reinterpret_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (UINT x = 0; x < width; ++x) {
            const D3DCOLOR c = texel(x, y);
            std::memcpy(row + x * 4, &c, 4);
        }
    }
    // The caller owns the returned texture and must release it before TearDown, or the device's
    // reference count stays above zero.
    texture->UnlockRect(0);
    return texture;
}
