// Fixed-function lighting with the Direct3D 8 formulas.
#include "DeviceFixture.h"

namespace {

D3DCOLORVALUE Color(float r, float g, float b, float a = 1.0f) {
    return D3DCOLORVALUE{r, g, b, a};
}

class LightingTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        D3DMATRIX projection{};
        projection._11 = projection._22 = 1.0f; // 90 degrees, left-handed
        projection._33 = 100.0f / 99.0f;
        projection._34 = 1.0f;
        projection._43 = -100.0f / 99.0f;
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }
    void setMaterial(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient,
                     D3DCOLORVALUE specular = Color(0, 0, 0), float power = 0.0f,
                     D3DCOLORVALUE emissive = Color(0, 0, 0)) {
        D3DMATERIAL8 m{};
        m.Diffuse = diffuse;
        m.Ambient = ambient;
        m.Specular = specular;
        m.Emissive = emissive;
        m.Power = power;
        m_device->SetMaterial(&m);
    }
    void setLight(DWORD index, const D3DLIGHT8& light) {
        ASSERT_EQ(m_device->SetLight(index, &light), D3D_OK);
        ASSERT_EQ(m_device->LightEnable(index, TRUE), D3D_OK);
    }
    static D3DLIGHT8 Directional(D3DVECTOR direction, D3DCOLORVALUE diffuse) {
        D3DLIGHT8 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = diffuse;
        l.Direction = direction;
        return l;
    }
    // A quad at depth 2 facing the camera, across the whole target.
    void drawFacingQuad() { drawMeshQuad(-2, -2, 2, 2, 2.0f, D3DVECTOR{0, 0, -1}); }
    // Lighting is computed per vertex: where the light varies over a surface,
    // a small quad around the screen centre stands for the centre point.
    void drawCentreQuad() { drawMeshQuad(-0.1f, -0.1f, 0.1f, 0.1f, 2.0f, D3DVECTOR{0, 0, -1}); }
};

} // namespace

TEST_F(LightingTest, DirectionalLightWithMaterialAndGlobalAmbient) {
    setMaterial(Color(0.5f, 0.25f, 1.0f), Color(1, 1, 1));
    m_device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    setLight(0, Directional(D3DVECTOR{0, 0, 1}, Color(1, 1, 1)));
    drawFacingQuad();
    // ambient 0x20/255 + diffuse x (N.L = 1)
    EXPECT_COLOR(pixel(32, 32), 160, 96, 255, 2);
}

TEST_F(LightingTest, LightTurnedAwayGivesAmbientOnly) {
    setMaterial(Color(1, 1, 1), Color(0.5f, 0.5f, 0.5f));
    m_device->SetRenderState(D3DRS_AMBIENT, 0x00FF8000);
    setLight(0, Directional(D3DVECTOR{0, 0, -1}, Color(1, 1, 1)));
    drawFacingQuad();
    EXPECT_COLOR(pixel(32, 32), 128, 64, 0, 2);
    m_device->LightEnable(0, FALSE);
    m_device->SetRenderState(D3DRS_AMBIENT, 0);
    drawFacingQuad();
    EXPECT_COLOR(pixel(32, 32), 0, 0, 0, 0);
}

TEST_F(LightingTest, PointLightAttenuationAndRange) {
    setMaterial(Color(1, 1, 1), Color(0, 0, 0));
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = Color(1, 1, 1);
    light.Position = D3DVECTOR{0, 0, 0};
    light.Range = 10.0f;
    light.Attenuation0 = 1.0f;
    light.Attenuation2 = 0.25f; // 1 / (1 + 0.25 d^2) = 0.5 at d = 2
    setLight(0, light);
    drawCentreQuad();
    EXPECT_COLOR(pixel(32, 32), 128, 128, 128, 3);
    // The corners of the large quad are sqrt(12) away and 54.7 degrees off
    // the normal: 0.25 x 0.577, interpolated over the whole quad.
    drawFacingQuad();
    EXPECT_COLOR(pixel(32, 32), 37, 37, 37, 2);
    light.Range = 1.5f;
    setLight(0, light);
    drawCentreQuad();
    EXPECT_COLOR(pixel(32, 32), 0, 0, 0, 0);
}

TEST_F(LightingTest, SpotLightConeAndFalloff) {
    setMaterial(Color(1, 1, 1), Color(0, 0, 0));
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_SPOT;
    light.Diffuse = Color(1, 1, 1);
    light.Position = D3DVECTOR{0, 0, 0};
    light.Direction = D3DVECTOR{0, 0, 1};
    light.Range = 100.0f;
    light.Attenuation0 = 1.0f;
    light.Theta = 0.2f;
    light.Phi = 0.4f;
    light.Falloff = 1.0f;
    setLight(0, light);
    drawCentreQuad();
    // Far off the axis, outside the outer cone.
    drawMeshQuad(1.5f, 1.5f, 1.7f, 1.7f, 2.0f, D3DVECTOR{0, 0, -1});
    const host::Image image = readBack();
    EXPECT_GT(pixelOf(image, 32, 32).r, 240);
    EXPECT_EQ(pixelOf(image, 57, 6).r, 0);
    EXPECT_EQ(pixelOf(image, 57, 6).g, 0);
}

TEST_F(LightingTest, SpecularHighlightNeedsSpecularEnable) {
    setMaterial(Color(0, 0, 0), Color(0, 0, 0), Color(0.5f, 0.5f, 0.5f), 10.0f);
    D3DLIGHT8 light = Directional(D3DVECTOR{0, 0, 1}, Color(0, 0, 0));
    light.Specular = Color(1, 1, 1);
    setLight(0, light);
    drawCentreQuad();
    EXPECT_COLOR(pixel(32, 32), 0, 0, 0, 0);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    drawCentreQuad();
    // Viewer, light and normal line up at the centre: N.H = 1.
    EXPECT_COLOR(pixel(32, 32), 128, 128, 128, 2);
}

TEST_F(LightingTest, MaterialSourcesAndColorVertex) {
    struct Vertex {
        float x, y, z, nx, ny, nz;
        D3DCOLOR diffuse;
    };
    const D3DCOLOR vertexColor = 0xFF00FF00;
    const Vertex quad[4] = {{-2, 2, 2, 0, 0, -1, vertexColor},
                            {2, 2, 2, 0, 0, -1, vertexColor},
                            {-2, -2, 2, 0, 0, -1, vertexColor},
                            {2, -2, 2, 0, 0, -1, vertexColor}};
    setMaterial(Color(1, 0, 0), Color(0, 0, 0));
    setLight(0, Directional(D3DVECTOR{0, 0, 1}, Color(1, 1, 1)));
    m_device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    struct Case {
        BOOL colorVertex;
        DWORD diffuseSource;
        int r, g;
    };
    const Case cases[] = {{TRUE, D3DMCS_COLOR1, 0, 255},
                          {TRUE, D3DMCS_MATERIAL, 255, 0},
                          {FALSE, D3DMCS_COLOR1, 255, 0},
                          // The vertex has no specular colour: the material serves.
                          {TRUE, D3DMCS_COLOR2, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diffuseSource);
        m_device->SetRenderState(D3DRS_COLORVERTEX, c.colorVertex);
        m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuseSource);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        EXPECT_COLOR(pixel(32, 32), c.r, c.g, 0, 2);
    }
}

TEST_F(LightingTest, EmissiveAndUnlitVertices) {
    setMaterial(Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0), 0.0f, Color(0.25f, 0.5f, 0.75f));
    drawFacingQuad();
    EXPECT_COLOR(pixel(32, 32), 64, 128, 191, 2);
    // Without lighting a vertex without colour is white.
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    drawFacingQuad();
    EXPECT_COLOR(pixel(32, 32), 255, 255, 255, 0);
}

TEST_F(LightingTest, NormalsFollowTheWorldMatrixAndNormalizeNormals) {
    setMaterial(Color(1, 1, 1), Color(0, 0, 0));
    setLight(0, Directional(D3DVECTOR{0, 0, 1}, Color(1, 1, 1)));
    // A world matrix that scales by 0.5 shortens the normals too.
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = 0.5f;
    world._44 = 1.0f;
    m_device->SetTransform(D3DTS_WORLD, &world);
    drawMeshQuad(-4, -4, 4, 4, 4.0f, D3DVECTOR{0, 0, -1});
    EXPECT_COLOR(pixel(32, 32), 255, 255, 255, 2); // inverse transpose doubles: clamped
    world._11 = world._22 = world._33 = 2.0f;
    m_device->SetTransform(D3DTS_WORLD, &world);
    drawMeshQuad(-1, -1, 1, 1, 1.0f, D3DVECTOR{0, 0, -1});
    EXPECT_COLOR(pixel(32, 32), 128, 128, 128, 2); // normal length 0.5
    m_device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    drawMeshQuad(-1, -1, 1, 1, 1.0f, D3DVECTOR{0, 0, -1});
    EXPECT_COLOR(pixel(32, 32), 255, 255, 255, 2);
}

TEST_F(LightingTest, EnablingAnUnsetLightCreatesTheDefaultLight) {
    setMaterial(Color(0.5f, 0.5f, 0.5f), Color(0, 0, 0));
    D3DLIGHT8 light{};
    EXPECT_EQ(m_device->GetLight(3, &light), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->LightEnable(3, TRUE), D3D_OK);
    ASSERT_EQ(m_device->GetLight(3, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Direction.z, 1.0f);
    BOOL enabled = FALSE;
    ASSERT_EQ(m_device->GetLightEnable(3, &enabled), D3D_OK);
    EXPECT_TRUE(enabled);
    drawFacingQuad();
    EXPECT_COLOR(pixel(32, 32), 128, 128, 128, 2); // white light straight on
    D3DLIGHT8 bad = light;
    bad.Type = D3DLIGHTTYPE(7);
    EXPECT_EQ(m_device->SetLight(0, &bad), D3DERR_INVALIDCALL);
}

TEST_F(LightingTest, LightsAreGivenInWorldSpaceAndFollowTheView) {
    setMaterial(Color(1, 1, 1), Color(0, 0, 0));
    // The view turns the world about y: world -x goes into the screen (view
    // +z) and world z to view x.
    D3DMATRIX view{};
    view._13 = -1.0f;
    view._22 = 1.0f;
    view._31 = 1.0f;
    view._44 = 1.0f;
    m_device->SetTransform(D3DTS_VIEW, &view);
    // A light shining along world -x shines into the screen; a surface whose
    // world normal is +x faces the camera. Without the view applied to the
    // light the two would be at right angles.
    setLight(0, Directional(D3DVECTOR{-1, 0, 0}, Color(1, 1, 1)));
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    // World x = -2 is view depth 2; world z spans the screen's width.
    const Vertex quad[4] = {{-2, 2, -2, 1, 0, 0, 0, 0},
                            {-2, 2, 2, 1, 0, 0, 0, 0},
                            {-2, -2, -2, 1, 0, 0, 0, 0},
                            {-2, -2, 2, 1, 0, 0, 0, 0}};
    m_device->SetVertexShader(kMeshFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    EXPECT_COLOR(pixel(32, 32), 255, 255, 255, 2);
}
