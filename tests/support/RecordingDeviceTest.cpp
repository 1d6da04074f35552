/*
 * Drives RecordingDevice and RecordingDirect3D through their Direct3D 8 interfaces and checks the
 * results with the inspection accessors (renderState, draws, calls, liveObjectCount). Each test
 * builds its own stack device with the Full preset unless it passes a DeviceConfig, so no state is
 * shared between tests. Resources are created, bound and then unbound before the last Release,
 * because the device keeps a reference on every binding. Many tests end by asserting
 * liveObjectCount() == 0 with leakReport() as the failure message, so an unbalanced AddRef or
 * Release shows up by name.
 */
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::DeviceConfig;
using testsupport::RecordingDevice;
using testsupport::RecordingDirect3D;

namespace {

// Two triangles of XYZ | DIFFUSE vertices.
struct ColouredVertex {
    // Three floats plus a DWORD make 16 bytes, the size of the XYZ | DIFFUSE vertex, so
    // sizeof(ColouredVertex) is the stride the device checks against the FVF; the log prints that
    // FVF as 0x42.
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColouredFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Vertex i gets x = i and colour 0xFF000000 | i, so a captured vertex shows which source vertex it
// came from (first.x == 4 means vertex 4). The caller owns the one creation reference and must
// Release it.
IDirect3DVertexBuffer8* makeVertices(RecordingDevice& device, UINT count) {
    IDirect3DVertexBuffer8* vb = nullptr;
    EXPECT_EQ(device.CreateVertexBuffer(count * sizeof(ColouredVertex), 0, kColouredFvf,
                                        D3DPOOL_MANAGED, &vb),
              D3D_OK);
    BYTE* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer, so the loop may write all count * 16 bytes.
    EXPECT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    for (UINT i = 0; i < count; ++i) {
        const ColouredVertex v{float(i), 0, 0, 0xFF000000u | i};
        std::memcpy(data + i * sizeof v, &v, sizeof v);
    }
    // The buffer must be unlocked before drawing, since draws that read a locked vertex buffer are
    // rejected.
    vb->Unlock();
    return vb;
}

// Each 16-bit index takes 2 bytes, so a list of n values needs a buffer of n * 2 bytes.
IDirect3DIndexBuffer8* makeIndices(RecordingDevice& device, std::initializer_list<WORD> values) {
    IDirect3DIndexBuffer8* ib = nullptr;
    EXPECT_EQ(
        device.CreateIndexBuffer(UINT(values.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib),
        D3D_OK);
    BYTE* data = nullptr;
    EXPECT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, values.begin(), values.size() * 2);
    ib->Unlock();
    return ib;
}

} // namespace

TEST(RecordingDeviceDefaults, RenderStatesAreThoseOfDirect3D) {
    RecordingDevice device;
    EXPECT_EQ(device.renderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    EXPECT_EQ(device.renderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    EXPECT_EQ(device.renderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(device.renderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(device.renderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));
    EXPECT_EQ(device.renderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_ALWAYS));
    EXPECT_EQ(device.renderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(device.renderState(D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(device.renderState(D3DRS_DIFFUSEMATERIALSOURCE), DWORD(D3DMCS_COLOR1));
    EXPECT_EQ(device.renderState(D3DRS_AMBIENTMATERIALSOURCE), DWORD(D3DMCS_MATERIAL));
    // FOGEND holds the bit pattern of a float inside the DWORD; memcpy reads it back as a float
    // without breaking aliasing rules.
    float fogEnd;
    const DWORD bits = device.renderState(D3DRS_FOGEND);
    std::memcpy(&fogEnd, &bits, 4);
    EXPECT_EQ(fogEnd, 1.0f);

    // With no depth format the device makes no implicit depth buffer, so ZENABLE starts as
    // D3DZB_FALSE and nothing is bound as depth stencil.
    DeviceConfig noDepth = DeviceConfig::Full();
    noDepth.depthStencilFormat = D3DFMT_UNKNOWN;
    RecordingDevice withoutDepth(noDepth);
    EXPECT_EQ(withoutDepth.renderState(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
    EXPECT_EQ(withoutDepth.depthStencil(), nullptr);
}

TEST(RecordingDeviceDefaults, StageStatesDifferPerStage) {
    RecordingDevice device;
    EXPECT_EQ(device.stageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(device.stageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));
    // Only stage 0 starts with MODULATE and SELECTARG1; stages 1 to 7 start disabled.
    for (DWORD stage = 1; stage < 8; ++stage) {
        EXPECT_EQ(device.stageState(stage, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
        EXPECT_EQ(device.stageState(stage, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));
    }
    for (DWORD stage = 0; stage < 8; ++stage) {
        // Each stage reads the texture coordinate set with its own number by default.
        EXPECT_EQ(device.stageState(stage, D3DTSS_TEXCOORDINDEX), stage);
        EXPECT_EQ(device.stageState(stage, D3DTSS_COLORARG1), DWORD(D3DTA_TEXTURE));
        EXPECT_EQ(device.stageState(stage, D3DTSS_COLORARG2), DWORD(D3DTA_CURRENT));
        EXPECT_EQ(device.stageState(stage, D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(device.stageState(stage, D3DTSS_MINFILTER), DWORD(D3DTEXF_POINT));
        EXPECT_EQ(device.stageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
    }
}

TEST(RecordingDeviceDefaults, ViewportTransformsAndLights) {
    RecordingDevice device;
    const D3DVIEWPORT8& vp = device.viewport();
    EXPECT_EQ(vp.Width, 1024u);
    EXPECT_EQ(vp.Height, 768u);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    // The world and view matrices start as identity, so _11 is 1 and the translation _41 is 0.
    EXPECT_EQ(device.transform(D3DTS_WORLD)._11, 1.0f);
    EXPECT_EQ(device.transform(D3DTS_VIEW)._41, 0.0f);

    D3DLIGHT8 light;
    // A light that was never set cannot be read, but enabling it creates a default directional
    // light pointing along +z.
    EXPECT_EQ(device.GetLight(0, &light), D3DERR_INVALIDCALL);
    EXPECT_EQ(device.LightEnable(3, TRUE), D3D_OK);
    ASSERT_NE(device.light(3), nullptr);
    EXPECT_EQ(device.light(3)->Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(device.light(3)->Direction.z, 1.0f);
    EXPECT_TRUE(device.lightEnabled(3));
}

TEST(RecordingDeviceLog, CallsAreLoggedAsCompactLines) {
    RecordingDevice device;
    device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device.SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    IDirect3DVertexBuffer8* vb = nullptr;
    // 96 bytes hold six 16-byte vertices.
    device.CreateVertexBuffer(96, 0, kColouredFvf, D3DPOOL_MANAGED, &vb);
    device.SetStreamSource(0, vb, sizeof(ColouredVertex));
    device.SetVertexShader(kColouredFvf);
    // Stage 9 lies beyond the eight texture stages, so the call fails, leaves the state alone and
    // is logged with " = D3DERR_INVALIDCALL".
    device.SetTexture(9, nullptr);

    // Values are decimal (COLOROP 7 is D3DTOP_ADD) apart from colours and FVF codes, and the
    // created object is named by kind and creation number.
    const std::vector<std::string> expected = {
        "SetRenderState(ZWRITEENABLE, 0)",
        "SetRenderState(AMBIENT, 0xFF202020)",
        "SetTextureStageState(1, COLOROP, 7)",
        "CreateVertexBuffer(96, 0, 0x42, MANAGED) = vb#1",
        "SetStreamSource(0, vb#1, 16)",
        "SetVertexShader(0x42)",
        "SetTexture(9, NULL) = D3DERR_INVALIDCALL",
    };
    EXPECT_EQ(device.calls(), expected);
    EXPECT_EQ(device.countCalls("SetRenderState("), 2u);
    EXPECT_EQ(device.renderState(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(device.stageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_ADD));
    // Unbinding first drops the device's reference; otherwise the Release below would leave the
    // buffer alive.
    device.SetStreamSource(0, nullptr, 0);
    vb->Release();
}

TEST(RecordingDeviceDraws, IndexedDrawCapturesVerticesIndicesAndState) {
    RecordingDevice device;
    IDirect3DVertexBuffer8* vb = makeVertices(device, 8);
    // The three leading zeros are skipped by startIndex 3, so the draw reads only {4, 5, 6, 6, 5,
    // 7}.
    IDirect3DIndexBuffer8* ib = makeIndices(device, {0, 0, 0, 4, 5, 6, 6, 5, 7});
    device.SetStreamSource(0, vb, sizeof(ColouredVertex));
    device.SetIndices(ib, 0);
    device.SetVertexShader(kColouredFvf);
    // Set before the draw, so the record's render-state snapshot must show it as 0.
    device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device.BeginScene();
    // Two triangles from startIndex 3 read six indices; minIndex 4 with 4 vertices covers vertices
    // 4 to 7. The record rebases the indices by subtracting 4, giving {0, 1, 2, 2, 1, 3}, and
    // copies 4 * 16 = 64 bytes of vertex data starting at vertex 4.
    EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 3, 2), D3D_OK);
    device.EndScene();

    ASSERT_EQ(device.draws().size(), 1u);
    const testsupport::DrawRecord& draw = device.draws()[0];
    EXPECT_EQ(draw.call, "DrawIndexedPrimitive(TRIANGLELIST, 4, 4, 3, 2)");
    EXPECT_TRUE(draw.inScene);
    EXPECT_EQ(draw.renderStates[D3DRS_ZWRITEENABLE], 0u);
    EXPECT_EQ(draw.indices, (std::vector<UINT>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(draw.vertices.size(), 4 * sizeof(ColouredVertex));
    ColouredVertex first;
    std::memcpy(&first, draw.vertices.data(), sizeof first);
    EXPECT_EQ(first.x, 4.0f);

    // Both bindings are cleared so that the two Releases destroy the buffers and the leak count
    // reaches 0.
    device.SetIndices(nullptr, 0);
    device.SetStreamSource(0, nullptr, 0);
    vb->Release();
    ib->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(RecordingDeviceDraws, DrawsThatReadWrongDataAreRejected) {
    RecordingDevice device;
    IDirect3DVertexBuffer8* vb = makeVertices(device, 8);
    IDirect3DIndexBuffer8* ib = makeIndices(device, {0, 1, 2, 5, 6, 9});
    device.SetStreamSource(0, vb, sizeof(ColouredVertex));
    device.SetIndices(ib, 0);
    device.SetVertexShader(kColouredFvf);

    // Index 2 lies below minIndex 5; index 9 beyond the buffer range.
    EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 3, 0, 1), D3DERR_INVALIDCALL);
    // From startIndex 3 the triangle reads 5, 6, 9; index 9 lies beyond the 8-vertex buffer.
    EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 3, 1), D3DERR_INVALIDCALL);
    // Indices 0, 1, 2 fit the range 0 to 2, so this is the only draw recorded in this test.
    EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
    // Stride and format disagree.
    device.SetVertexShader(D3DFVF_XYZ);
    // The stream stride is 16 but an XYZ vertex is 12 bytes, so the draw is refused.
    EXPECT_EQ(device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    device.SetVertexShader(kColouredFvf);
    // One triangle from vertex 6 needs vertices 6 to 8, and the buffer ends at vertex 7.
    EXPECT_EQ(device.DrawPrimitive(D3DPT_TRIANGLELIST, 6, 1), D3DERR_INVALIDCALL);
    BYTE* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    EXPECT_EQ(device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    // A rejected draw names its reason in parentheses before the result.
    EXPECT_EQ(device.calls().back(),
              "DrawPrimitive(TRIANGLELIST, 0, 1) (vertex buffer locked) = D3DERR_INVALIDCALL");
    vb->Unlock();
    // Failed draws leave no DrawRecord, so only the draw at 548 counts.
    EXPECT_EQ(device.draws().size(), 1u);

    device.SetIndices(nullptr, 0);
    device.SetStreamSource(0, nullptr, 0);
    vb->Release();
    ib->Release();
}

TEST(RecordingDeviceDraws, UserPointerDrawsUnsetTheStreamSource) {
    RecordingDevice device;
    IDirect3DVertexBuffer8* vb = makeVertices(device, 3);
    device.SetStreamSource(0, vb, sizeof(ColouredVertex));
    device.SetVertexShader(kColouredFvf);
    const ColouredVertex tri[3] = {};
    EXPECT_EQ(device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ColouredVertex)), D3D_OK);
    EXPECT_EQ(device.streamSource(), nullptr);
    // A user-pointer draw clears stream 0 and drops the device's reference, so only the creation
    // reference remains and this Release destroys the buffer.
    EXPECT_EQ(vb->Release(), 0u); // the device's reference went with the binding
}

TEST(RecordingDeviceObjects, ReferenceCountsFollowDirect3D) {
    RecordingDevice device;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device.CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    // Creation gives 1 and the binding adds 1, so AddRef reaches 3 and Release returns to 2.
    EXPECT_EQ(device.SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    IDirect3DSurface8* level = nullptr;
    // The level adds to the texture's shared count (3), so its Release returns 2 and the texture's
    // own Release then leaves 1 for the binding.
    texture->GetSurfaceLevel(0, &level);
    EXPECT_EQ(level->Release(), 2u); // a level shares its texture's count
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(device.liveObjectCount(), 0u); // only the binding holds it
    device.SetTexture(0, nullptr);
    // Unbinding drops the last reference, so the device no longer knows the pointer and names it
    // "?".
    EXPECT_EQ(device.nameOf(texture), "?"); // destroyed

    IDirect3DSurface8* back = nullptr;
    // GetBackBuffer adds a reference the test must give back; until then the back buffer counts as
    // live and shows up in the report.
    device.GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    EXPECT_EQ(device.liveObjectCount(), 1u);
    EXPECT_NE(device.leakReport().find("backbuffer"), std::string::npos);
    EXPECT_EQ(back->Release(), 1u); // the device's binding as render target
    EXPECT_EQ(device.liveObjectCount(), 0u);
    // The stack device's last Release leaves it in place; the destructor still runs at scope end.
    EXPECT_EQ(device.Release(), 0u);
}

TEST(RecordingDeviceObjects, FailuresCanBeInjected) {
    RecordingDevice device;
    // The second CreateVertexBuffer from now fails; the first and third succeed, because the
    // countdown is used up by that one failure.
    device.failCall("CreateVertexBuffer", 2, D3DERR_OUTOFVIDEOMEMORY);
    IDirect3DVertexBuffer8* vb[3] = {};
    EXPECT_EQ(device.CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb[0]), D3D_OK);
    EXPECT_EQ(device.CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb[1]),
              D3DERR_OUTOFVIDEOMEMORY);
    // A failed creation leaves the output pointer null and logs the call with the error name in
    // place of the object.
    EXPECT_EQ(vb[1], nullptr);
    EXPECT_EQ(device.calls().back(),
              "CreateVertexBuffer(64, 0, 0x0, MANAGED) = D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_EQ(device.CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb[2]), D3D_OK);
    // Injected failures also apply to resource methods such as Lock, and stay until clearFailures.
    device.failAlways("Lock", E_FAIL);
    BYTE* data = nullptr;
    EXPECT_EQ(vb[0]->Lock(0, 0, &data, 0), E_FAIL);
    device.clearFailures();
    EXPECT_EQ(vb[0]->Lock(0, 0, &data, 0), D3D_OK);
    vb[0]->Unlock();
    vb[0]->Release();
    vb[2]->Release();
}

TEST(RecordingDeviceObjects, TexturesLockLikeDirect3D) {
    DeviceConfig config = DeviceConfig::Full();
    // Every locked row carries 12 extra bytes beyond the packed width, so code that assumes pitch
    // equals width times pixel size will fail.
    config.extraPitchBytes = 12;
    RecordingDevice device(config);
    IDirect3DTexture8 *managed = nullptr, *target = nullptr;
    ASSERT_EQ(device.CreateTexture(16, 8, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &managed), D3D_OK);
    // Levels 0 asks for the full chain: 16x8, 8x4, 4x2, 2x1, 1x1 makes 5 levels.
    EXPECT_EQ(managed->GetLevelCount(), 5u);
    D3DLOCKED_RECT locked;
    const RECT rect{2, 1, 4, 3};
    ASSERT_EQ(managed->LockRect(1, &locked, &rect, 0), D3D_OK);
    // Level 1 is 8 pixels wide at 2 bytes per R5G6B5 pixel, 16 bytes, plus the 12 extra gives 28.
    EXPECT_EQ(locked.Pitch, 8 * 2 + 12);
    // A level can be locked only once at a time, and unlocking a level that is not locked also
    // fails.
    EXPECT_EQ(managed->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    EXPECT_EQ(managed->UnlockRect(1), D3D_OK);
    EXPECT_EQ(managed->UnlockRect(1), D3DERR_INVALIDCALL);

    ASSERT_EQ(device.CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                   D3DPOOL_DEFAULT, &target),
              D3D_OK);
    // A default-pool render-target texture cannot be locked.
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    IDirect3DTexture8* bad = nullptr;
    EXPECT_EQ(device.CreateTexture(64, 64, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, &bad),
              D3DERR_INVALIDCALL); // not a texture format of this device
    // Render-target usage is accepted only in the default pool.
    EXPECT_EQ(device.CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                   D3DPOOL_MANAGED, &bad),
              D3DERR_INVALIDCALL);
    managed->Release();
    target->Release();
}

TEST(RecordingDeviceObjects, ReducedCapsRefuseCubeMapsAndNonPowerOfTwoSizes) {
    RecordingDevice device;
    // Switching the preset takes effect for the calls that follow.
    device.useReducedCaps();
    IDirect3DCubeTexture8* cube = nullptr;
    EXPECT_EQ(device.CreateCubeTexture(64, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube),
              D3DERR_INVALIDCALL);
    IDirect3DTexture8* texture = nullptr;
    // 100 is not a power of two, which the reduced caps refuse.
    EXPECT_EQ(device.CreateTexture(100, 64, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    IDirect3D8* d3d = nullptr;
    // GetDirect3D adds a reference, released at the end; the object answers format questions from
    // this device's current config, so it reports the reduced caps too.
    device.GetDirect3D(&d3d);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE,
                                     D3DFMT_X8R8G8B8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                     D3DRTYPE_TEXTURE, D3DFMT_X1R5G5B5),
              D3DERR_NOTAVAILABLE);
    d3d->Release();
}

TEST(RecordingDeviceValidation, JudgesStagesAgainstTheCaps) {
    RecordingDevice device;
    for (DWORD stage = 0; stage < 3; ++stage)
        device.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Starts at 7 so the test sees that ValidateDevice really writes the pass count.
    DWORD passes = 7;
    EXPECT_EQ(device.ValidateDevice(&passes), D3D_OK);
    EXPECT_EQ(passes, 1u);

    device.useReducedCaps();
    // Three active stages exceed the reduced caps, and the pass count is set to 0 even on failure.
    EXPECT_EQ(device.ValidateDevice(&passes), D3DERR_TOOMANYOPERATIONS);
    EXPECT_EQ(passes, 0u);
    // Disabling stage 2 leaves two stages, but DOTPRODUCT3 is an operation the reduced caps lack.
    device.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
    EXPECT_EQ(device.ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLOROPERATION);

    // A custom validator replaces the caps-based judgement entirely.
    device.setValidator([](const RecordingDevice&, DWORD* n) {
        *n = 2;
        return D3D_OK;
    });
    EXPECT_EQ(device.ValidateDevice(&passes), D3D_OK);
    EXPECT_EQ(passes, 2u);
    // An injected failure takes precedence over the validator and is logged like any failed call.
    device.failCall("ValidateDevice", 1, D3DERR_CONFLICTINGRENDERSTATE);
    EXPECT_EQ(device.ValidateDevice(&passes), D3DERR_CONFLICTINGRENDERSTATE);
    EXPECT_EQ(device.calls().back(), "ValidateDevice() = D3DERR_CONFLICTINGRENDERSTATE");
}

TEST(RecordingDeviceSurfaces, ClearCopyRectsAndRenderTargets) {
    RecordingDevice device;
    // Zero rectangles clears the whole render target, whose pixels then hold the colour.
    EXPECT_EQ(device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0),
              D3D_OK);
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device.CreateImageSurface(4, 1, D3DFMT_X8R8G8B8, &image), D3D_OK);
    const RECT source{10, 20, 11, 21};
    const POINT dest{2, 0};
    // A 1x1 rectangle at (10, 20) is copied to (2, 0) of the 4x1 image, so only pixel 2 changes
    // and pixel 1 stays 0.
    EXPECT_EQ(device.CopyRects(device.renderTarget(), &source, 1, image, &dest), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(image->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const DWORD* row = static_cast<const DWORD*>(locked.pBits);
    EXPECT_EQ(row[2], 0xFF336699u);
    EXPECT_EQ(row[1], 0u);
    image->UnlockRect();

    IDirect3DTexture8* target = nullptr;
    IDirect3DSurface8 *level = nullptr, *depth = nullptr, *oldTarget = nullptr;
    device.CreateTexture(256, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT,
                         &target);
    target->GetSurfaceLevel(0, &level);
    device.CreateDepthStencilSurface(256, 128, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth);
    device.GetRenderTarget(&oldTarget);
    // Setting a render target resets the viewport to its size, 256x128, so a 512-wide viewport is
    // refused.
    EXPECT_EQ(device.SetRenderTarget(level, depth), D3D_OK);
    EXPECT_EQ(device.viewport().Width, 256u);
    D3DVIEWPORT8 tooWide{0, 0, 512, 128, 0, 1};
    EXPECT_EQ(device.SetViewport(&tooWide), D3DERR_INVALIDCALL);
    // An image surface is not a depth-stencil surface and cannot be bound as one.
    EXPECT_EQ(device.SetRenderTarget(oldTarget, image), D3DERR_INVALIDCALL); // not a depth surface
    EXPECT_EQ(device.SetRenderTarget(oldTarget, nullptr), D3D_OK);
    // oldTarget carries the reference GetRenderTarget added and level the one GetSurfaceLevel
    // added; each object gets one Release.
    for (IUnknown* object : {static_cast<IUnknown*>(image), static_cast<IUnknown*>(level),
                             static_cast<IUnknown*>(depth), static_cast<IUnknown*>(oldTarget),
                             static_cast<IUnknown*>(target)})
        object->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(RecordingDeviceScene, SceneAndPresentRules) {
    RecordingDevice device;
    // EndScene needs an open scene, BeginScene cannot nest, and Present is refused while a scene
    // is open.
    EXPECT_EQ(device.EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device.BeginScene(), D3D_OK);
    EXPECT_EQ(device.BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device.EndScene(), D3D_OK);
    EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device.setCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(device.TestCooperativeLevel(), D3DERR_DEVICELOST);
}

TEST(RecordingDirect3DTest, CreatesDevicesWithThePresentParameters) {
    RecordingDirect3D d3d;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                               &device),
              D3D_OK);
    // The device holds a reference on the RecordingDirect3D that made it and gives it back when it
    // is destroyed.
    EXPECT_EQ(d3d.refCount(), 2u);
    D3DDISPLAYMODE mode;
    device->GetDisplayMode(&mode);
    // Windowed is left FALSE, so the display mode takes the back buffer's size.
    EXPECT_EQ(mode.Width, 800u); // full screen: the mode is the back buffer's
    IDirect3DSurface8* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    D3DSURFACE_DESC desc;
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    depth->Release();
    IDirect3D8* parent = nullptr;
    device->GetDirect3D(&parent);
    EXPECT_EQ(parent, &d3d);
    parent->Release();
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d.refCount(), 1u);

    // A set createDeviceResult makes CreateDevice fail with that value and leave the output
    // pointer null.
    d3d.createDeviceResult = D3DERR_OUTOFVIDEOMEMORY;
    EXPECT_EQ(d3d.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device, nullptr);
}

TEST(RecordingDeviceSurfaces, CubeFacesTakeCopiesOfTextureLevels) {
    RecordingDevice device;
    IDirect3DTexture8* image = nullptr;
    IDirect3DCubeTexture8* cube = nullptr;
    ASSERT_EQ(device.CreateTexture(8, 8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &image), D3D_OK);
    ASSERT_EQ(device.CreateCubeTexture(8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    D3DLOCKED_RECT locked;
    image->LockRect(0, &locked, nullptr, 0);
    // DWORD 9 of the level; the copy below must carry it to the same place on the -Y face.
    static_cast<DWORD*>(locked.pBits)[9] = 0xFF123456;
    image->UnlockRect(0);
    IDirect3DSurface8 *level = nullptr, *face = nullptr;
    image->GetSurfaceLevel(0, &level);
    cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &face);
    EXPECT_EQ(device.CopyRects(level, nullptr, 0, face, nullptr), D3D_OK);
    // A surface is named by its container, the cube face if any, and the level; 0 rectangles
    // copies the whole surface.
    EXPECT_EQ(device.calls().back(), "CopyRects(tex#1/0, 0, cube#2/-Y/0)");
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &locked, nullptr, D3DLOCK_READONLY),
              D3D_OK);
    EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[9], 0xFF123456u);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);
    // Byte 36 is DWORD 9 of the +X face, which the copy must leave at zero.
    EXPECT_EQ(device.textureData(cube, 0, D3DCUBEMAP_FACE_POSITIVE_X).bits[36], 0); // untouched

    void* container = nullptr;
    // GetContainer adds a reference to the cube, which is why the cube is released once more here.
    EXPECT_EQ(face->GetContainer(IID_IDirect3DCubeTexture8, &container), D3D_OK);
    EXPECT_EQ(container, static_cast<void*>(cube));
    cube->Release(); // the container's reference
    // A surface cannot be copied onto itself.
    EXPECT_EQ(device.CopyRects(level, nullptr, 0, level, nullptr), D3DERR_INVALIDCALL);
    for (IUnknown* object : {static_cast<IUnknown*>(level), static_cast<IUnknown*>(face),
                             static_cast<IUnknown*>(image), static_cast<IUnknown*>(cube)})
        object->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(RecordingDeviceObjects, ResetWantsVideoMemoryReleasedAndRestoresDefaults) {
    RecordingDevice device;
    IDirect3DTexture8* target = nullptr;
    device.CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                         &target);
    IDirect3DTexture8* managed = nullptr;
    device.CreateTexture(64, 64, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &managed);
    device.SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    // Reset is refused while a default-pool resource still exists.
    EXPECT_EQ(device.Reset(&pp), D3DERR_INVALIDCALL);
    target->Release();
    // After Reset every state returns to its default, no depth buffer exists because the
    // parameters ask for none, and the viewport and back buffer follow the new parameters.
    EXPECT_EQ(device.Reset(&pp), D3D_OK);
    EXPECT_EQ(device.renderState(D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(device.depthStencil(), nullptr);
    EXPECT_EQ(device.viewport().Width, 640u);
    D3DSURFACE_DESC desc;
    device.backBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    // Managed resources outlive Reset; this Release drops the last reference.
    EXPECT_EQ(managed->Release(), 0u); // managed textures survive a reset
}

TEST(RecordingDeviceState, TransformsGammaAndUserIndexedDraws) {
    RecordingDevice device;
    D3DMATRIX scale{}, move{};
    scale._11 = scale._22 = scale._33 = 2, scale._44 = 1;
    move._11 = move._22 = move._33 = move._44 = 1, move._41 = 5;
    device.SetTransform(D3DTS_WORLD, &move);
    // MultiplyTransform puts the given matrix before the current one (scale * move), so the scale
    // applies first: _11 becomes 2 and the translation _41 stays 5 instead of becoming 10.
    device.MultiplyTransform(D3DTS_WORLD, &scale); // scale first, then the move
    EXPECT_EQ(device.transform(D3DTS_WORLD)._41, 5.0f);
    EXPECT_EQ(device.transform(D3DTS_WORLD)._11, 2.0f);
    // The default ramp is linear with step 257, so entry 1 is 257 and entry 255 is 65535.
    EXPECT_EQ(device.gammaRamp().green[255], 65535);
    EXPECT_EQ(device.gammaRamp().red[1], 257);

    const ColouredVertex vertices[6] = {};
    const WORD indices[3] = {5, 3, 4};
    device.SetVertexShader(kColouredFvf);
    // MinVertexIndex 3 with 3 vertices covers vertices 3 to 5; indices {5, 3, 4} rebased by 3 give
    // {2, 0, 1}.
    EXPECT_EQ(device.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 3, 3, 1, indices, D3DFMT_INDEX16,
                                            vertices, sizeof(ColouredVertex)),
              D3D_OK);
    EXPECT_EQ(device.draws().back().indices, (std::vector<UINT>{2, 0, 1}));
    // With MinVertexIndex 4 and 2 vertices, index 3 falls below the range, so the draw is refused.
    EXPECT_EQ(device.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 4, 2, 1, indices, D3DFMT_INDEX16,
                                            vertices, sizeof(ColouredVertex)),
              D3DERR_INVALIDCALL);
}
