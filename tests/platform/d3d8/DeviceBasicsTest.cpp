// Creation, clearing, presentation and reference counts of the OpenGL device.
#include "DeviceFixture.h"

TEST_F(DeviceTest, ClearsTheBackBufferInsideTheViewport) {
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0),
              D3D_OK);
    // A viewport at x 8, y 16 with width 10 and height 4 covers x 8 to 17 and y 16 to 19. The
    // second clear must colour only that area: pixel (17,19) turns red, while (18,19), (8,20) and
    // (7,16) keep the first clear's 0x204060.
    D3DVIEWPORT8 viewport{8, 16, 10, 4, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    const host::Image image = readBack();
    EXPECT_COLOR(pixelOf(image, 8, 16), 255, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 17, 19), 255, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 18, 19), 0x20, 0x40, 0x60, 0);
    EXPECT_COLOR(pixelOf(image, 8, 20), 0x20, 0x40, 0x60, 0);
    EXPECT_COLOR(pixelOf(image, 7, 16), 0x20, 0x40, 0x60, 0);
}

TEST_F(DeviceTest, PresentSucceedsAndKeepsTheBackBuffer) {
    // After Present the back buffer must still hold the green clear when read.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_COLOR(pixel(3, 3), 0, 255, 0, 0);
}

TEST_F(DeviceTest, ScreenSpaceQuadCoversExactlyItsPixels) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // A quad from (10,20) to (14,22) fills x 10 to 13 and y 20 to 21. The pixels just past each
    // edge must stay black.
    drawQuad(10, 20, 14, 22, 0xFFFFFFFF);
    const host::Image image = readBack();
    EXPECT_COLOR(pixelOf(image, 10, 20), 255, 255, 255, 0);
    EXPECT_COLOR(pixelOf(image, 13, 21), 255, 255, 255, 0);
    EXPECT_COLOR(pixelOf(image, 9, 20), 0, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 14, 20), 0, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 10, 19), 0, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 10, 22), 0, 0, 0, 0);
}
