/*
 * Drives ID3DXFont against RecordingDevice, which logs every draw with the render states, stage
 * states, FVF and textures in force. The results are checked by rasterizing the logged draws into
 * a black 1024 × 768 ScreenImage. inkOf measures the lit pixels of that image. Snapshot captures
 * render states, eight stages of stage states, texture 0 and the vertex shader so that a draw can
 * be compared before and after. Several tests end by releasing the font and checking that the
 * device reports no live objects.
 */
#include <d3dx8.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/RecordingDevice.h"
#include "tests/support/ScreenRasterizer.h"

using testsupport::RecordingDevice;
using testsupport::ScreenImage;

namespace {

// The overlay font of the framework: "Tahoma", bold, cell height 26.
ID3DXFont* makeFont(RecordingDevice& device, int height = 26) {
    // The GDI font is deleted as soon as D3DXCreateFont returns, so the D3DX font outlives it.
    HFONT gdi =
        CreateFontA(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0x30, "Tahoma");
    ID3DXFont* font = nullptr;
    EXPECT_EQ(D3DXCreateFont(&device, gdi, &font), D3D_OK);
    DeleteObject(gdi);
    return font;
}

ScreenImage render(const RecordingDevice& device, UINT width = 1024, UINT height = 768) {
    ScreenImage image(width, height, 0xFF000000);
    for (const auto& draw : device.draws())
        EXPECT_TRUE(testsupport::Rasterize(device, draw, image));
    return image;
}

struct Ink {
    // Bounds start inverted so the first lit pixel sets all four; if nothing is lit they stay that
    // way.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // [left, right] × [top, bottom]
    int pixels = 0, fullyCovered = 0;
    bool onlyYellowish = true;
};

Ink inkOf(const ScreenImage& image, D3DCOLOR full) {
    Ink ink;
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x) {
            const D3DCOLOR c = image.at(x, y);
            if ((c & 0xFFFFFF) == 0)
                continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, int(x));
            ink.right = std::max(ink.right, int(x));
            ink.top = std::min(ink.top, int(y));
            ink.bottom = std::max(ink.bottom, int(y));
            if ((c & 0xFFFFFF) == (full & 0xFFFFFF))
                ++ink.fullyCovered;
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            // Yellow ink scaled by coverage keeps blue at zero and red equal to green, give or
            // take 1 for rounding.
            if (b != 0 || std::abs(r - g) > 1)
                ink.onlyYellowish = false;
        }
    return ink;
}

// The states a caller can observe, for before/after comparisons.
struct Snapshot {
    std::vector<DWORD> states;
    IDirect3DBaseTexture8* texture0;
    DWORD shader;

    explicit Snapshot(const RecordingDevice& device)
        : texture0(device.texture(0)), shader(device.vertexShader()) {
        // States are gathered in a fixed order, render states and then eight stages of stage
        // states, so two snapshots compare element by element.
        for (DWORD s = 0; s < D3D_RENDERSTATE_COUNT; ++s)
            states.push_back(device.renderState(D3DRENDERSTATETYPE(s)));
        for (DWORD stage = 0; stage < 8; ++stage)
            for (DWORD t = 0; t < D3D_TEXTURESTAGESTATE_COUNT; ++t)
                states.push_back(device.stageState(stage, D3DTEXTURESTAGESTATETYPE(t)));
    }
    bool operator==(const Snapshot& o) const {
        return states == o.states && texture0 == o.texture0 && shader == o.shader;
    }
};

} // namespace

TEST(D3DXFont, DrawsLoadingInYellowCentredInItsRectangle) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device);
    ASSERT_NE(font, nullptr);
    RECT rect{0, 650, 1024, 700};
    device.BeginScene();
    const INT height = font->DrawText("Loading...", -1, &rect, DT_CENTER, 0xFFFFFF00);
    device.EndScene();
    EXPECT_NEAR(height, 26, 1);
    ASSERT_EQ(device.draws().size(), 1u);
    // "Loading..." has ten characters, dots included, so there are 20 triangles, all in one draw.
    EXPECT_EQ(device.draws()[0].primitiveCount, 2u * 10); // two triangles per character

    const Ink ink = inkOf(render(device), 0xFFFFFF00);
    EXPECT_GT(ink.fullyCovered, 100);
    EXPECT_TRUE(ink.onlyYellowish);
    EXPECT_GE(ink.top, 650);
    EXPECT_LE(ink.bottom, 700);
    EXPECT_LT(ink.bottom - ink.top, 26);
    EXPECT_GT(ink.right - ink.left, 80);        // a word, not a dot
    // Centred means the left margin and the right margin up to column 1023 differ by at most 3
    // pixels.
    EXPECT_NEAR(ink.left, 1023 - ink.right, 3); // centred
    font->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXFont, RestoresEveryStateItChanges) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device);
    IDirect3DTexture8* own = nullptr;
    device.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &own);
    device.SetTexture(0, own);
    device.SetRenderState(D3DRS_ZENABLE, TRUE);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
    const Snapshot before(device);

    RECT rect{10, 30, 500, 300};
    EXPECT_GT(font->DrawText("FPS: 59.9", -1, &rect, 0, 0xFFFFFF00), 0);
    ASSERT_EQ(device.draws().size(), 1u);
    const testsupport::DrawRecord& draw = device.draws()[0];
    // The draw record holds the states during the font's draw: no depth test, blending on, no
    // culling and stage 1 disabled, with the font's own texture in place of the caller's.
    EXPECT_EQ(draw.renderStates[D3DRS_ZENABLE], DWORD(D3DZB_FALSE));
    EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(draw.renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
    EXPECT_EQ(draw.stageStates[1][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(draw.fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_NE(draw.textures[0], own);
    // After the draw, everything the setup changed is back, including the caller's texture at
    // stage 0.
    EXPECT_TRUE(Snapshot(device) == before);

    // The texture is unbound before its release so the device holds no reference when the
    // live-object count is checked.
    device.SetTexture(0, nullptr);
    own->Release();
    font->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXFont, BeginAndEndShareOneSaveAndRestore) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device);
    const Snapshot before(device);
    RECT line1{0, 0, 640, 20}, line2{0, 15, 640, 35};
    font->Begin();
    font->DrawText("A", -1, &line1, 0, 0xFFC8C800);
    font->DrawText("B", -1, &line2, 0, 0xFFC8C800);
    font->End();
    EXPECT_EQ(device.draws().size(), 2u);
    // Two draws between Begin and End still touch the blend state only twice: once when saving and
    // once when restoring.
    EXPECT_EQ(device.countCalls("SetRenderState(ALPHABLENDENABLE"), 2u); // set, then restored
    EXPECT_TRUE(Snapshot(device) == before);
    EXPECT_EQ(font->End(), D3DERR_INVALIDCALL);
    font->Release();
}

TEST(D3DXFont, CyrillicWindows1251TextGetsItsOwnGlyphs) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device);
    RECT rect{5, 50, 640, 80};
    // "Параметр" in Windows-1251.
    font->DrawText("\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0", -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].primitiveCount, 16u); // eight glyphs with pixels
    const ScreenImage cyrillic = render(device);
    device.clearCalls();
    font->DrawText("????????", -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    const ScreenImage questions = render(device);
    // The question marks must render differently, so the Cyrillic bytes are not replaced by one
    // fallback glyph.
    EXPECT_NE(cyrillic.pixels, questions.pixels);
    EXPECT_GT(inkOf(cyrillic, 0xFFFFFFFF).fullyCovered, 20);

    // Windows-1251 "А" and Latin "A" look alike but are different glyphs;
    // "а" (0xE0) and "р" (0xF0) both take space.
    device.clearCalls();
    RECT calc{0, 0, 0, 0};
    // A zero rectangle with DT_CALCRECT grows to the text's extent, and more than 10 pixels for
    // two letters shows that both take width.
    EXPECT_GT(font->DrawText("\xE0\xF0", -1, &calc, DT_CALCRECT, 0), 0);
    EXPECT_GT(calc.right, 10);
    font->Release();
}

TEST(D3DXFont, ClipsToTheRectangleUnlessToldNotTo) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device);
    RECT narrow{100, 100, 130, 110};
    font->DrawText("WWWWWW", -1, &narrow, 0, 0xFFFFFFFF);
    Ink ink = inkOf(render(device), 0xFFFFFFFF);
    EXPECT_GE(ink.left, 100);
    // The rectangle's right and bottom edges are exclusive, so ink may reach column 129 and row
    // 109 but not 130 or 110.
    EXPECT_LE(ink.right, 129);
    EXPECT_GE(ink.top, 100);
    EXPECT_LE(ink.bottom, 109);
    device.clearCalls();
    font->DrawText("WWWWWW", -1, &narrow, DT_NOCLIP, 0xFFFFFFFF);
    ink = inkOf(render(device), 0xFFFFFFFF);
    EXPECT_GT(ink.right, 150);
    EXPECT_GT(ink.bottom, 110);
    font->Release();
}

TEST(D3DXFont, CalcRectMeasuresWithoutDrawing) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device, 20);
    RECT rect{10, 20, 10, 20};
    const INT height = font->DrawText("two\nlines", -1, &rect, DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_NEAR(height, 40, 2);
    EXPECT_EQ(rect.left, 10);
    // DT_CALCRECT keeps left and top and sets bottom to top plus the returned height; "two\nlines"
    // at height 20 gives about 40.
    EXPECT_EQ(rect.bottom, 20 + height);
    EXPECT_GT(rect.right, 10 + 30);
    EXPECT_TRUE(device.draws().empty());
    LOGFONTA lf;
    font->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 20);
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    IDirect3DDevice8* owner = nullptr;
    font->GetDevice(&owner);
    EXPECT_EQ(owner, &device);
    owner->Release();
    font->Release();
}

TEST(D3DXFont, FailsCleanlyWithoutItsFontFiles) {
    RecordingDevice device;
    const char* previous = std::getenv("VELMORA_FONT_DIR");
    const std::string saved = previous ? previous : "";
    setenv("VELMORA_FONT_DIR", "/nonexistent/velmora-fonts", 1);
    LOGFONTA lf{};
    lf.lfHeight = 20;
    // The out pointer starts non-null so the test can see that a failure writes nullptr into it.
    ID3DXFont* font = reinterpret_cast<ID3DXFont*>(&lf);
    EXPECT_EQ(D3DXCreateFontIndirect(&device, &lf, &font), E_FAIL);
    EXPECT_EQ(font, nullptr);
    // The variable is restored before the next check so later tests find their font files.
    if (previous)
        setenv("VELMORA_FONT_DIR", saved.c_str(), 1);
    else
        unsetenv("VELMORA_FONT_DIR");
    // A null HFONT is refused and leaves no object alive.
    EXPECT_EQ(D3DXCreateFont(&device, nullptr, &font), D3DERR_INVALIDCALL);
    EXPECT_EQ(device.liveObjectCount(), 0u);
}

TEST(D3DXFont, ManyDifferentGlyphsStillFit) {
    RecordingDevice device;
    ID3DXFont* font = makeFont(device, 100); // more than the first atlas holds
    // Every printable Windows-1251 character, in four lines.
    std::string text;
    // Codes 0x21 to 0xFF give 223 characters, with a newline after each multiple of 56.
    for (int c = 0x21; c <= 0xFF; ++c) {
        text.push_back(char(c));
        if (c % 56 == 0)
            text.push_back('\n');
    }
    RECT rect{0, 0, 1024, 768};
    EXPECT_GT(font->DrawText(text.c_str(), -1, &rect, DT_NOCLIP, 0xFFFFFFFF), 0);
    ASSERT_EQ(device.draws().size(), 1u);
    // More than 200 glyphs must still come out in a single draw.
    EXPECT_GT(device.draws()[0].primitiveCount, 2u * 200);
    font->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXFont, NegativeHeightsAreCharacterHeights) {
    RecordingDevice device;
    ID3DXFont* cell = makeFont(device, 26);
    ID3DXFont* character = makeFont(device, -26);
    RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
    const INT cellHeight = cell->DrawText("Ag", -1, &a, DT_CALCRECT, 0);
    const INT characterHeight = character->DrawText("Ag", -1, &b, DT_CALCRECT, 0);
    EXPECT_NEAR(cellHeight, 26, 1);
    // DejaVu Sans: ascent + descent is 1.164 em.
    EXPECT_NEAR(characterHeight, 30, 1);
    EXPECT_GT(b.right, a.right);
    cell->Release();
    character->Release();
}
