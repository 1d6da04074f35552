/*
 * Checks three parts of the D3DX layer: D3DXGetErrorString's names and truncation,
 * D3DXGetFVFVertexSize's byte counts, and the GDI font and stock-object calls. No test needs a
 * device.
 */
#include <d3dx8.h>

#include <gtest/gtest.h>

#include <string>

TEST(D3DXErrorString, NamesDirect3DAndD3DXCodes) {
    char text[200];
    // Each lookup must succeed, and the text is copied out so the next call can reuse the buffer.
    const auto name = [&](HRESULT hr) {
        EXPECT_EQ(D3DXGetErrorString(hr, text, sizeof text), S_OK);
        return std::string(text);
    };
    EXPECT_EQ(name(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_EQ(name(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_EQ(name(D3DERR_TOOMANYOPERATIONS), "D3DERR_TOOMANYOPERATIONS");
    EXPECT_EQ(name(D3DXERR_INVALIDDATA), "D3DXERR_INVALIDDATA");
    EXPECT_EQ(name(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_EQ(name(E_FAIL), "E_FAIL");
    EXPECT_EQ(name(D3D_OK), "S_OK");
    EXPECT_EQ(name(HRESULT(0x8BADF00D)), "Unknown error");
}

TEST(D3DXErrorString, CutsToTheBuffer) {
    char text[8] = "xxxxxxx";
    // A size of 5 leaves room for four characters and the terminator, so the name is cut to "D3DE"
    // and nothing is written past it.
    EXPECT_EQ(D3DXGetErrorString(D3DERR_INVALIDCALL, text, 5), S_OK);
    EXPECT_STREQ(text, "D3DE");
    // A null buffer or a zero size is refused with D3DERR_INVALIDCALL.
    EXPECT_EQ(D3DXGetErrorString(D3DERR_INVALIDCALL, nullptr, 5), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetErrorString(D3DERR_INVALIDCALL, text, 0), D3DERR_INVALIDCALL);
}

TEST(D3DXFVFVertexSize, CountsEveryComponent) {
    // Sizes add up per component: XYZ 12 + NORMAL 12 + one 2D coordinate set 8 = 32, and a second
    // set adds 8 for 40.
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1), 32u);
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2), 40u);
    EXPECT_EQ(D3DXGetFVFVertexSize(450), 28u); // XYZ | DIFFUSE | SPECULAR | TEX1
    EXPECT_EQ(D3DXGetFVFVertexSize(452), 32u); // XYZRHW | DIFFUSE | SPECULAR | TEX1
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZB2 | D3DFVF_PSIZE), 24u);
    // Per-set sizes replace the 2D default: a 3-float set (12) plus a 1-float set (4) after the
    // 12-byte position gives 28.
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) |
                                   D3DFVF_TEXCOORDSIZE1(1)),
              28u);
}

TEST(GdiFont, KeepsItsDescription) {
    HFONT font =
        CreateFontA(26, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0x30, "Tahoma");
    ASSERT_NE(font, nullptr);
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 26);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x30);
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    EXPECT_EQ(GetObjectA(font, 0, nullptr), int(sizeof lf));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font)); // a stale handle is refused
    EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 0);

    const std::string longName(40, 'n');
    font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, longName.c_str());
    GetObjectA(font, sizeof lf, &lf);
    // A 40-character name is cut to LF_FACESIZE - 1 characters so the face name stays terminated.
    EXPECT_EQ(std::string(lf.lfFaceName), longName.substr(0, LF_FACESIZE - 1));
    DeleteObject(font);
}

TEST(GdiFont, StockObjectsAreFixedAndNeverDeleted) {
    HGDIOBJ brush = GetStockObject(NULL_BRUSH);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush, GetStockObject(NULL_BRUSH));
    EXPECT_NE(brush, GetStockObject(BLACK_BRUSH));
    // Deleting a stock object reports success but leaves the handle valid and unchanged.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(brush, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
}
