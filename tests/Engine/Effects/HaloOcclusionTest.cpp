// The occlusion probe on the OpenGL device: a sun behind a nearer surface is
// found covered, an open sky lets it show.
#include "Engine/Effects/Halo.h"

#include "tests/platform/d3d8/DeviceFixture.h"

#include <host/clock.h>

#include <memory>

namespace {

class HaloOcclusion : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        host::Clock::SetManual(10000);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        m_device->SetTransform(D3DTS_VIEW, &identity);
        m_device->SetTransform(D3DTS_PROJECTION, &identity);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF305070u, 1.0f, 0);
    }
    void TearDown() override {
        host::Clock::SetReal();
        DeviceTest::TearDown();
    }

    // One frame of a halo at the screen centre, depth 0.5, starting dark.
    int FrameIntensity() {
        Halo halo(m_device);
        D3DXMATRIX sun;
        D3DXMatrixIdentity(&sun);
        sun._43 = 0.5f;
        auto element = std::make_unique<HaloElement>(sun, 64.0f, kSize, 1000, 1000, 10000);
        element->intensity = 0;
        element->jitterOn = element->distanceFadeOn = false;
        HaloElement& added = halo.Add(std::move(element));
        m_device->BeginScene();
        host::Clock::SetManual(10100);
        EXPECT_TRUE(halo.Render(D3DXVECTOR3(0, 0, 0)));
        m_device->EndScene();
        return added.intensity;
    }
};

} // namespace

TEST_F(HaloOcclusion, OpenSkyShowsTheSunAndANearerSurfaceCoversIt) {
    EXPECT_EQ(FrameIntensity(), 25);

    // A surface nearer than the sun over the centre pixel.
    m_device->BeginScene();
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    drawQuad(16, 16, 48, 48, 0xFF806040u, 0, 0, 1, 1, 0.2f);
    m_device->EndScene();
    EXPECT_EQ(FrameIntensity(), 0);
}
