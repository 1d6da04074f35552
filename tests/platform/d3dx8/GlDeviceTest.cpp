// The font and the sprite on the OpenGL device, read back: the same calls
// must give the picture the recording device's rasterizer predicts.
#include <d3dx8.h>
#include <host/screenshot.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"
#include "tests/support/ScreenRasterizer.h"

namespace {

// The back buffer, the window and the predicted image all share this size.
constexpr UINT kWidth = 320, kHeight = 96;

// The loading screen's text and a picture drawn with a sprite, on black.
// The objects stay alive until release(): the recording device's rasterizer
// reads their textures.
struct Scene {
    ID3DXFont* font = nullptr;
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture8* picture = nullptr;

    // The ASSERTs return from draw() only and can leave later members null; release() checks for
    // that.
    void draw(IDirect3DDevice8* device) {
        HFONT gdi =
            CreateFontA(26, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0x30, "Tahoma");
        ASSERT_EQ(D3DXCreateFont(device, gdi, &font), D3D_OK);
        DeleteObject(gdi);
        // A solid 16 × 16 picture, loaded at its own size with point filtering, so its texels keep
        // the one colour.
        const auto jpeg = testsupport::SolidJpeg(16, 16, 0, 0, 255);
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, jpeg.data(), UINT(jpeg.size()), 16,
                                                      16, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_POINT, D3DX_DEFAULT, 0, nullptr,
                                                      nullptr, &picture),
                  D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);

        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        RECT rect{0, 50, LONG(kWidth), 90};
        font->DrawText("Loading...", -1, &rect, DT_CENTER, 0xFFFFFF00);
        const D3DXVECTOR2 scaling(2, 2), at(10, 10);
        // A scaling of 2 at (10, 10) makes the sprite cover the 32 × 32 square from (10, 10) up to
        // but not including (42, 42).
        sprite->Draw(picture, nullptr, &scaling, nullptr, 0, &at, 0xFFFFFFFF);
        device->EndScene();
    }
    void release() {
        // All three are released before TearDown, which expects the device's final Release to
        // return 0.
        for (IUnknown* object : {static_cast<IUnknown*>(font), static_cast<IUnknown*>(sprite),
                                 static_cast<IUnknown*>(picture)})
            if (object)
                object->Release();
    }
};

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // A hidden OpenGL window of the back-buffer size; SDL_WINDOW_HIDDEN keeps it off screen.
        window_ = SDL_CreateWindow("d3dx test", 0, 0, int(kWidth), int(kHeight),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = reinterpret_cast<HWND>(window_);
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(window_),
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
                  D3D_OK);
    }
    void TearDown() override {
        if (device_) {
            // A count of 0 means every object the test made has let go of the device.
            EXPECT_EQ(device_->Release(), 0u);
        }
        // Teardown runs in reverse order of creation: the device, then the Direct3D object, then
        // the window and the video subsystem.
        if (d3d_)
            d3d_->Release();
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window_ = nullptr;
    IDirect3D8* d3d_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
};

} // namespace

TEST_F(GlDeviceTest, TextAndSpriteMatchTheRecordedPrediction) {
    Scene onGl;
    onGl.draw(device_);
    host::Image actual;
    // The back buffer is read before release() while the objects still exist. It holds 4 bytes per
    // pixel in R, G, B, A order, row by row.
    ASSERT_TRUE(host::ReadBackBuffer(device_, actual, false));
    onGl.release();
    ASSERT_EQ(actual.width, kWidth);

    testsupport::DeviceConfig config = testsupport::DeviceConfig::Full();
    config.backBufferWidth = kWidth;
    config.backBufferHeight = kHeight;
    // The recording device gets the same back-buffer size so its predicted image lines up pixel
    // for pixel.
    testsupport::RecordingDevice recording(config);
    Scene recorded;
    recorded.draw(&recording);
    testsupport::ScreenImage predicted(kWidth, kHeight, 0xFF000000);
    for (const auto& draw : recording.draws())
        ASSERT_TRUE(testsupport::Rasterize(recording, draw, predicted));
    recorded.release();

    int yellow = 0, blue = 0, differing = 0;
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) {
            const uint8_t* p = actual.rgba.data() + (size_t(y) * kWidth + x) * 4;
            const D3DCOLOR e = predicted.at(x, y);
            const int dr = std::abs(p[0] - int((e >> 16) & 0xFF));
            const int dg = std::abs(p[1] - int((e >> 8) & 0xFF));
            const int db = std::abs(p[2] - int(e & 0xFF));
            // A pixel differs when any channel is more than 8 away from the prediction.
            if (std::max({dr, dg, db}) > 8)
                ++differing;
            // Near-pure yellow can come only from the text, whose rectangle starts at row 50.
            if (p[0] > 240 && p[1] > 240 && p[2] < 16) {
                ++yellow;
                EXPECT_GE(y, 50u);
            }
            // Blue must fall inside the sprite's square, and the count below expects exactly 32 ×
            // 32 = 1024 such pixels.
            if (p[2] > 240 && p[0] < 16) {
                ++blue;
                EXPECT_TRUE(x >= 10 && x < 42 && y >= 10 && y < 42) << x << "," << y;
            }
        }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(blue, 32 * 32);
    // 320 × 96 / 200 = 153 in integer division, so at most 152 pixels may stray from the
    // prediction.
    EXPECT_LT(differing, int(kWidth * kHeight / 200)) << "pixels unlike the prediction";
}
