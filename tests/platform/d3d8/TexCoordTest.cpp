// Texture coordinates: the set a stage reads, the camera-space generators,
// the texture transform and projected textures, cube-map faces.
#include "DeviceFixture.h"

#include <cmath>

namespace {

// 2x2 texels: red top left, green top right, blue bottom left, white bottom right.
D3DCOLOR Quadrant(UINT x, UINT y) {
    static const D3DCOLOR kColors[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    return kColors[y][x];
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A left-handed perspective projection with a 90 degree field of view.
D3DMATRIX Perspective(float zn, float zf) {
    D3DMATRIX m{};
    m._11 = m._22 = 1.0f;
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

D3DVECTOR Normalized(float x, float y, float z) {
    const float l = std::sqrt(x * x + y * y + z * z);
    return D3DVECTOR{x / l, y / l, z / l};
}

class TexCoordTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        m_quadrants = makeTexture(2, 2, Quadrant);
        m_device->SetTexture(0, m_quadrants);
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }
    void TearDown() override {
        m_device->SetTexture(0, nullptr);
        if (m_quadrants)
            m_quadrants->Release();
        DeviceTest::TearDown();
    }
    void usePerspective() {
        const D3DMATRIX projection = Perspective(1.0f, 100.0f);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    IDirect3DTexture8* m_quadrants = nullptr;
};

} // namespace

TEST_F(TexCoordTest, TexCoordIndexChoosesTheCoordinateSet) {
    struct Vertex {
        float x, y, z, rhw;
        float u0, v0, u1, v1;
    };
    // Set 0 spans the texture; set 1 stays on the top right texel.
    const Vertex quad[4] = {
        {-0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.75f, 0.25f},
        {63.5f, -0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.75f, 0.25f},
        {-0.5f, 63.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.75f, 0.25f},
        {63.5f, 63.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.75f, 0.25f},
    };
    m_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX2);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    host::Image image = readBack();
    EXPECT_COLOR(pixelOf(image, 10, 10), 255, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 50, 50), 255, 255, 255, 0);

    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    image = readBack();
    EXPECT_COLOR(pixelOf(image, 10, 10), 0, 255, 0, 0);
    EXPECT_COLOR(pixelOf(image, 50, 50), 0, 255, 0, 0);
}

TEST_F(TexCoordTest, TwoDimensionalTranslationSitsInTheThirdRow) {
    // Untransformed 0x112 vertices over the whole target, coordinates over the
    // top left texel only.
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DMATRIX m = Identity();
    m._31 = 0.5f; // (u, v, 1, 0): the third row translates
    m_device->SetTransform(D3DTS_TEXTURE0, &m);
    drawMeshQuad(-1, -1, 1, 1, 0.5f, D3DVECTOR{0, 0, -1}, 0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_COLOR(pixel(32, 32), 0, 255, 0, 0);

    m = Identity();
    m._41 = 0.5f; // the fourth row meets the 0 that extends the coordinates
    m_device->SetTransform(D3DTS_TEXTURE0, &m);
    drawMeshQuad(-1, -1, 1, 1, 0.5f, D3DVECTOR{0, 0, -1}, 0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_COLOR(pixel(32, 32), 255, 0, 0, 0);

    // Without COUNT2 the matrix is not applied.
    m._31 = 0.5f;
    m_device->SetTransform(D3DTS_TEXTURE0, &m);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    drawMeshQuad(-1, -1, 1, 1, 0.5f, D3DVECTOR{0, 0, -1}, 0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_COLOR(pixel(32, 32), 255, 0, 0, 0);
}

TEST_F(TexCoordTest, CameraSpaceNormalThroughTheSphereMapMatrix) {
    D3DMATRIX sphere{};
    sphere._11 = 0.5f;
    sphere._22 = -0.5f;
    sphere._33 = 1.0f;
    sphere._41 = 0.5f;
    sphere._42 = 0.5f;
    m_device->SetTransform(D3DTS_TEXTURE0, &sphere);
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    m_device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // (0.5 + 0.5 x, 0.5 - 0.5 y): up and right reads the top right texel.
    drawMeshQuad(-1, -1, 1, 1, 0.5f, Normalized(0.6f, 0.6f, -0.5f));
    EXPECT_COLOR(pixel(32, 32), 0, 255, 0, 0);
    drawMeshQuad(-1, -1, 1, 1, 0.5f, Normalized(-0.6f, -0.6f, -0.5f));
    EXPECT_COLOR(pixel(32, 32), 0, 0, 255, 0);
    drawMeshQuad(-1, -1, 1, 1, 0.5f, Normalized(0.6f, -0.6f, -0.5f));
    EXPECT_COLOR(pixel(32, 32), 255, 255, 255, 0);
}

TEST_F(TexCoordTest, ProjectedCameraSpacePositionDividesByTheThirdComponent) {
    usePerspective();
    // (x, y, z, 1) -> (0.5 x + 0.5 z, -0.5 y + 0.5 z, z): after the divide
    // (0.5 + 0.5 x/z, 0.5 - 0.5 y/z), a projector aligned with the camera.
    D3DMATRIX projector{};
    projector._11 = 0.5f;
    projector._31 = 0.5f;
    projector._22 = -0.5f;
    projector._32 = 0.5f;
    projector._33 = 1.0f;
    projector._44 = 1.0f;
    m_device->SetTransform(D3DTS_TEXTURE0, &projector);
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                   D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    drawMeshQuad(-4, -4, 4, 4, 2.0f, D3DVECTOR{0, 0, -1});
    const host::Image image = readBack();
    EXPECT_COLOR(pixelOf(image, 48, 16), 0, 255, 0, 0); // x/z = y/z = 0.5
    EXPECT_COLOR(pixelOf(image, 16, 48), 0, 0, 255, 0); // x/z = y/z = -0.5
    EXPECT_COLOR(pixelOf(image, 16, 16), 255, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 48, 48), 255, 255, 255, 0);
}

namespace {

// A cube whose texels tell the face (red = 40 x face) and the quadrant of the
// face (green 255 on the right half, blue 255 on the bottom half).
IDirect3DCubeTexture8* MakeCube(IDirect3DDevice8* device) {
    IDirect3DCubeTexture8* cube = nullptr;
    EXPECT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y) {
            auto* row =
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 2; ++x) {
                row[x] = D3DCOLOR_XRGB(40 * face, x * 255, y * 255);
            }
        }
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    return cube;
}

} // namespace

TEST_F(TexCoordTest, CubeFacesAndTheirOrientation) {
    IDirect3DCubeTexture8* cube = MakeCube(m_device);
    ASSERT_NE(cube, nullptr);
    m_device->SetTexture(0, cube);
    struct Vertex {
        float x, y, z, rhw;
        float s, t, r;
    };
    struct Probe {
        float s, t, r;
        int face, right, bottom;
    };
    // Direction -> face, and where on the face (as Direct3D lays the faces out).
    const Probe probes[] = {
        {1.0f, 0.5f, -0.5f, 0, 255, 0}, {-1.0f, 0.5f, -0.5f, 1, 0, 0},
        {0.5f, 1.0f, -0.5f, 2, 255, 0}, {0.5f, -1.0f, -0.5f, 3, 255, 255},
        {0.5f, 0.5f, 1.0f, 4, 255, 0},  {0.5f, -0.5f, -1.0f, 5, 0, 255},
    };
    m_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.face);
        const Vertex quad[4] = {
            {-0.5f, -0.5f, 0.5f, 1.0f, p.s, p.t, p.r},
            {63.5f, -0.5f, 0.5f, 1.0f, p.s, p.t, p.r},
            {-0.5f, 63.5f, 0.5f, 1.0f, p.s, p.t, p.r},
            {63.5f, 63.5f, 0.5f, 1.0f, p.s, p.t, p.r},
        };
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        EXPECT_COLOR(pixel(32, 32), 40 * p.face, p.right, p.bottom, 0);
    }
    m_device->SetTexture(0, nullptr);
    cube->Release();
}

TEST_F(TexCoordTest, CameraSpaceReflectionVectorPicksTheMirroredFace) {
    IDirect3DCubeTexture8* cube = MakeCube(m_device);
    ASSERT_NE(cube, nullptr);
    m_device->SetTexture(0, cube);
    usePerspective();
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    // The eye looks along +z at the screen centre; a surface turned by 45
    // degrees reflects the view ray onto the neighbouring axis.
    struct Mirror {
        D3DVECTOR normal;
        int face;
    };
    const Mirror mirrors[] = {
        {Normalized(1, 0, -1), 0},  {Normalized(-1, 0, -1), 1}, {Normalized(0, 1, -1), 2},
        {Normalized(0, -1, -1), 3}, {Normalized(1, 0, 0), 4},   {Normalized(0, 0, -1), 5},
    };
    for (const Mirror& m : mirrors) {
        SCOPED_TRACE(m.face);
        drawMeshQuad(-4, -4, 4, 4, 2.0f, m.normal);
        EXPECT_NEAR(pixel(32, 32).r, 40 * m.face, 1);
    }
    m_device->SetTexture(0, nullptr);
    cube->Release();
}

TEST_F(TexCoordTest, AddressModesOutsideTheTexture) {
    IDirect3DTexture8* strip =
        makeTexture(2, 1, [](UINT x, UINT) { return x ? 0xFF00FF00u : 0xFFFF0000u; });
    m_device->SetTexture(0, strip);
    m_device->SetTextureStageState(0, D3DTSS_BORDERCOLOR, 0xFF0000FF);
    struct Case {
        DWORD mode;
        int at5, at16, at40, at58; // 0 red, 1 green, 2 blue
    };
    // u runs from -1 to 2 across the target.
    const Case cases[] = {{D3DTADDRESS_WRAP, 0, 1, 1, 1},
                          {D3DTADDRESS_MIRROR, 1, 0, 1, 0},
                          {D3DTADDRESS_CLAMP, 0, 0, 1, 1},
                          {D3DTADDRESS_BORDER, 2, 2, 1, 2}};
    const Rgba kColors[3] = {{255, 0, 0, -1}, {0, 255, 0, -1}, {0, 0, 255, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.mode);
        drawQuad(0, 0, 64, 8, 0xFFFFFFFF, -1.0f, 0.0f, 2.0f, 1.0f);
        const host::Image image = readBack();
        EXPECT_TRUE(ColorNear(pixelOf(image, 5, 4), kColors[c.at5], 0));
        EXPECT_TRUE(ColorNear(pixelOf(image, 16, 4), kColors[c.at16], 0));
        EXPECT_TRUE(ColorNear(pixelOf(image, 40, 4), kColors[c.at40], 0));
        EXPECT_TRUE(ColorNear(pixelOf(image, 58, 4), kColors[c.at58], 0));
    }
    m_device->SetTexture(0, nullptr);
    strip->Release();
}

TEST_F(TexCoordTest, MagnificationAndMipFilters) {
    IDirect3DTexture8* strip =
        makeTexture(2, 1, [](UINT x, UINT) { return x ? 0xFF00FF00u : 0xFFFF0000u; });
    m_device->SetTexture(0, strip);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    drawQuad(0, 0, 64, 8, 0xFFFFFFFF);
    EXPECT_COLOR(pixel(31, 4), 255, 0, 0, 0); // point sampling by default
    m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    drawQuad(0, 0, 64, 8, 0xFFFFFFFF);
    EXPECT_COLOR(pixel(31, 4), 131, 124, 0, 3); // half way between the two texels
    m_device->SetTexture(0, nullptr);
    strip->Release();

    // Level 0 red, level 1 green, drawn at half size: level 1 is due.
    IDirect3DTexture8* mips = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 2, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &mips), D3D_OK);
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_RECT locked{};
        mips->LockRect(level, &locked, nullptr, 0);
        for (UINT y = 0; y < (8u >> level); ++y) {
            auto* row =
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < (8u >> level); ++x)
                row[x] = level ? 0xFF00FF00 : 0xFFFF0000;
        }
        mips->UnlockRect(level);
    }
    m_device->SetTexture(0, mips);
    drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_COLOR(pixel(2, 2), 255, 0, 0, 0); // MIPFILTER NONE: level 0 only
    m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_COLOR(pixel(2, 2), 0, 255, 0, 0);
    m_device->SetTexture(0, nullptr);
    mips->Release();
}
