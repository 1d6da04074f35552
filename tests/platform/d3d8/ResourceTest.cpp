// Reference counts with Direct3D 8 semantics, the adapter's answers, the caps
// and their reduced variant, validation and the program cache.
#include "DeviceFixture.h"

#include "platform/d3d8/Device.h"

#include <SDL.h>
#include <ddraw.h>

#include <cstdlib>

namespace {

// Adding one reference and releasing it again returns the current count and leaves it unchanged.
ULONG CountOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

} // namespace

// Each created resource adds one reference to the device, and releasing the resource gives it
// back.
TEST_F(DeviceTest, CreatedResourcesHoldTheDevice) {
    const ULONG base = CountOf(m_device);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, kMeshFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
    EXPECT_EQ(CountOf(m_device), base + 2);
    // A return of 0 shows the application held the only reference.
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(CountOf(m_device), base);
}

TEST_F(DeviceTest, TextureLevelsShareTheTexturesCount) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    // An 8×8 texture with a level count of 0 gets the full chain 8, 4, 2, 1, which is four levels,
    // so index 4 is out of range.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    IDirect3DSurface8* level = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(4, &level), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    // A level and its texture share one count: taking the level raised both to 2.
    EXPECT_EQ(CountOf(texture), 2u);
    EXPECT_EQ(CountOf(level), 2u);
    // The level keeps its texture alive.
    EXPECT_EQ(texture->Release(), 1u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    // Level 1 of an 8×8 chain is 4 wide.
    EXPECT_EQ(desc.Width, 4u);
    IDirect3DTexture8* container = nullptr;
    ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture8, reinterpret_cast<void**>(&container)),
              D3D_OK);
    EXPECT_EQ(container, texture);
    // GetContainer added a reference, and releasing it brings the shared count back to 1.
    EXPECT_EQ(container->Release(), 1u);
    EXPECT_EQ(level->Release(), 0u);
}

TEST_F(DeviceTest, ImplicitSurfacesStartAtZeroAndHoldTheDeviceWhileHeld) {
    const ULONG base = CountOf(m_device);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Holding the back buffer adds one reference to the device.
    EXPECT_EQ(CountOf(m_device), base + 1);
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(&target), D3D_OK);
    // The render target is the same object as the back buffer. Each Get added a reference, so the
    // releases return 1 and then 0.
    EXPECT_EQ(target, back);
    EXPECT_EQ(target->Release(), 1u);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(CountOf(m_device), base);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    EXPECT_EQ(depth->Release(), 0u);
    // The device has one back buffer, so index 1 is rejected.
    EXPECT_EQ(m_device->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &back), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, BindingsDoNotShowInCountsButKeepObjectsAlive) {
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    IDirect3DTexture8* texture = makeSolidTexture(0xFF00FF00);
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Binding a texture does not change the count the application sees.
    EXPECT_EQ(CountOf(texture), 1u);
    IDirect3DBaseTexture8* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    // GetTexture adds a reference, which this release gives back.
    EXPECT_EQ(bound->Release(), 1u);
    // Released by the application while set: still drawn with.
    EXPECT_EQ(texture->Release(), 0u);
    drawFullQuad(0xFFFFFFFF);
    // The texture still draws green after its visible count reached 0 while bound.
    EXPECT_COLOR(pixel(5, 5), 0, 255, 0, 0);
    EXPECT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);

    IDirect3DVertexBuffer8* vb = nullptr;
    m_device->CreateVertexBuffer(96, 0, kMeshFvf, D3DPOOL_MANAGED, &vb);
    m_device->SetStreamSource(0, vb, sizeof(MeshVertex));
    EXPECT_EQ(CountOf(vb), 1u);
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    // Unbinding the stream keeps the stride, so GetStreamSource reports a null buffer with the old
    // stride.
    m_device->SetStreamSource(0, nullptr, sizeof(MeshVertex));
    ASSERT_EQ(m_device->GetStreamSource(0, &stream, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(stride, sizeof(MeshVertex));
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(DeviceTest, BuffersLockAndDrawIndexedWithABaseVertex) {
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(8 * sizeof(Vertex), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                           D3DPOOL_MANAGED, &vb),
              D3D_OK);
    BYTE* data = nullptr;
    // Locks only vertices 4 to 7 and writes the quad there, leaving the first half unset.
    ASSERT_EQ(vb->Lock(4 * sizeof(Vertex), 4 * sizeof(Vertex), &data, 0), D3D_OK);
    // The half-pixel offsets make the quad cover pixels 0 through 15.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF00FF},
                            {15.5f, -0.5f, 0.5f, 1, 0xFFFF00FF},
                            {-0.5f, 15.5f, 0.5f, 1, 0xFFFF00FF},
                            {15.5f, 15.5f, 0.5f, 1, 0xFFFF00FF}};
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    // Unlocking a buffer that is not locked fails.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    // Nine vertices exceed the eight-vertex buffer, so the lock is refused.
    EXPECT_EQ(vb->Lock(0, 9 * sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
    IDirect3DIndexBuffer8* ib = nullptr;
    // Twelve bytes hold six 16-bit indices. Lock(0, 0) below locks the whole buffer.
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    const WORD indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    D3DINDEXBUFFER_DESC desc{};
    ib->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 12u);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    m_device->SetStreamSource(0, vb, sizeof(Vertex));
    // A base vertex of 4 makes index 0 read vertex 4, so the indices reach the quad written into
    // the second half.
    m_device->SetIndices(ib, 4);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // Starting at index 3, two triangles would need indices 3 to 8, but the buffer holds only 6,
    // so the call is refused.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL);
    const host::Image image = readBack();
    EXPECT_COLOR(pixelOf(image, 8, 8), 255, 0, 255, 0);
    // Pixel 20 lies outside the 16-pixel quad and stays black.
    EXPECT_COLOR(pixelOf(image, 20, 8), 0, 0, 0, 0);
    m_device->SetStreamSource(0, nullptr, 0);
    m_device->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
}

TEST_F(DeviceTest, UserPointerDrawsLeaveNoStreamSet) {
    IDirect3DVertexBuffer8* vb = nullptr;
    m_device->CreateVertexBuffer(96, 0, kMeshFvf, D3DPOOL_MANAGED, &vb);
    m_device->SetStreamSource(0, vb, sizeof(MeshVertex));
    drawFullQuad(0xFFFFFFFF);
    // Stream and stride are preset to non-null values so the checks prove GetStreamSource
    // overwrote them.
    IDirect3DVertexBuffer8* stream = vb;
    UINT stride = 1;
    m_device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(DeviceTest, AdapterListsStandardModesInBothFormats) {
    const UINT count = m_d3d->GetAdapterModeCount(0);
    bool found[3][2] = {};
    const UINT sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(m_d3d->EnumAdapterModes(0, i, &mode), D3D_OK);
        EXPECT_TRUE(mode.Format == D3DFMT_R5G6B5 || mode.Format == D3DFMT_X8R8G8B8);
        for (int s = 0; s < 3; ++s) {
            if (mode.Width == sizes[s][0] && mode.Height == sizes[s][1]) {
                // The second index is 1 for X8R8G8B8 and 0 for R5G6B5. Every listed size must
                // appear in both formats.
                found[s][mode.Format == D3DFMT_X8R8G8B8] = true;
            }
        }
    }
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(found[s][0] && found[s][1]) << sizes[s][0];
    }
    D3DDISPLAYMODE mode{};
    // An index equal to the mode count is one past the end and is rejected.
    EXPECT_EQ(m_d3d->EnumAdapterModes(0, count, &mode), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(m_d3d->GetAdapterCount(), 1u);
}

TEST_F(DeviceTest, AdapterFormatChecks) {
    const D3DFORMAT desktop = D3DFMT_X8R8G8B8;
    auto check = [&](DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
        return m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, desktop, usage, type, format);
    };
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                        D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2, D3DFMT_A8, D3DFMT_A8R3G3B2,
                        D3DFMT_X4R4G4B4, D3DFMT_L8, D3DFMT_A8L8}) {
        EXPECT_EQ(check(0, D3DRTYPE_TEXTURE, f), D3D_OK) << f;
    }
    // Compressed and palettized textures are not offered.
    EXPECT_EQ(check(0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(0, D3DRTYPE_TEXTURE, D3DFMT_P8), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5), D3D_OK);
    // R5G6B5 can be a render target, but X1R5G5B5 cannot.
    EXPECT_EQ(check(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X1R5G5B5), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16), D3D_OK);
    EXPECT_EQ(check(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8), D3D_OK);
    // No stencil and no 32-bit depth.
    EXPECT_EQ(check(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, desktop, desktop, D3DFMT_D16),
              D3D_OK);
    // In full screen the back buffer format must match the adapter format, so R5G6B5 over X8R8G8B8
    // is refused. The reference device type is not offered at all.
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE),
              D3D_OK);
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, FALSE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_REF, desktop, desktop, TRUE),
              D3DERR_NOTAVAILABLE);
    D3DADAPTER_IDENTIFIER8 id{};
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_GT(std::strlen(id.Description), 0u);
}

TEST_F(DeviceTest, CapsOfACapableCard) {
    D3DCAPS8 caps{};
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_PROJECTED);
    EXPECT_TRUE(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(caps.SrcBlendCaps, 0x1FFFu);
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_LERP);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(m_device->GetDisplayMode(&mode), D3D_OK);
    // 16u << 20 is 16 MiB.
    EXPECT_GT(m_device->GetAvailableTextureMem(), 16u << 20);
}

TEST_F(DeviceTest, ValidateDeviceJudgesTheCurrentStages) {
    DWORD passes = 0;
    // The default stage setup validates in a single pass.
    EXPECT_EQ(m_device->ValidateDevice(&passes), D3D_OK);
    EXPECT_EQ(passes, 1u);
    setColorOp(0, D3DTOP_BUMPENVMAP, D3DTA_TEXTURE);
    // A bump-map colour operation fails validation with an unsupported-colour-operation error.
    EXPECT_EQ(m_device->ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLOROPERATION);
}

TEST_F(DeviceTest, ReducedCapsDeviceForFallbackTechniques) {
    // The device and the Direct3D object are released because both are replaced by ones created
    // under reduced caps.
    releaseDevice();
    m_d3d->Release();
    setenv("VELMORA_REDUCED_CAPS", "1", 1);
    m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    // The variable is cleared before the device is created, so the reduced setting must take
    // effect at Direct3DCreate8. Clearing it also keeps it from reaching later tests.
    unsetenv("VELMORA_REDUCED_CAPS");
    ASSERT_NE(m_d3d, nullptr);
    createDevice(kSize, kSize);
    D3DCAPS8 caps{};
    m_device->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.MaxTextureBlendStages, 2u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 2u);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
    IDirect3DCubeTexture8* cube = nullptr;
    // Cube textures are refused because the reduced caps lack the cube map bit.
    EXPECT_EQ(m_device->CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE,
                                       D3DFMT_X8R8G8B8),
              D3DERR_NOTAVAILABLE);
    // A three-stage pass no longer validates.
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setColorOp(1, D3DTOP_MODULATE, D3DTA_TEXTURE);
    setColorOp(2, D3DTOP_MODULATE, D3DTA_DIFFUSE);
    DWORD passes = 0;
    // Three active stages exceed the reduced limit of two.
    EXPECT_EQ(m_device->ValidateDevice(&passes), D3DERR_TOOMANYOPERATIONS);
}

TEST_F(DeviceTest, ProgramsAreCachedPerStateCombination) {
    // Casts to the implementation type to reach programCount.
    auto* device = dynamic_cast<d3d8gl::Device*>(m_device);
    ASSERT_NE(device, nullptr);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    drawFullQuad(0xFFFFFFFF);
    const size_t programs = device->programCount();
    // Constants and states outside the active stages do not make new programs.
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
    setColorOp(2, D3DTOP_ADD, D3DTA_TEXTURE);
    // SELECTARG1 never reads COLORARG2, so changing it here leaves the program unchanged.
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    drawFullQuad(0xFF00FF00);
    EXPECT_EQ(device->programCount(), programs);
    EXPECT_COLOR(pixel(1, 1), 0, 255, 0, 0);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR);
    drawFullQuad(0xFF00FF00);
    // Reading TFACTOR as argument 1 changes what stage 0 computes, so exactly one program is
    // added.
    EXPECT_EQ(device->programCount(), programs + 1);
    // The texture factor 0x12345678 splits into red 0x34, green 0x56 and blue 0x78.
    EXPECT_COLOR(pixel(1, 1), 0x34, 0x56, 0x78, 0);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    drawFullQuad(0xFFFF0000);
    // Returning to the first state reuses its cached program, so the count does not grow.
    EXPECT_EQ(device->programCount(), programs + 1);
    EXPECT_COLOR(pixel(1, 1), 255, 0, 0, 0);
}

TEST_F(DeviceTest, ResetResizesTheBackBuffer) {
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 16;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(m_device->Reset(&pp), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    const host::Image image = readBack();
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(image.height, 16u);
    // (31,15) is the bottom-right pixel of the resized 32×16 back buffer.
    EXPECT_COLOR(pixelOf(image, 31, 15), 0, 255, 0, 0);
}

TEST_F(DeviceTest, DirectDrawReportsTheTotalVideoMemory) {
    IDirectDraw7* ddraw = nullptr;
    ASSERT_EQ(
        DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&ddraw), IID_IDirectDraw7, nullptr),
        DD_OK);
    DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    DWORD total = 0, free = 0;
    ASSERT_EQ(ddraw->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    // At least what the device still has free for textures.
    EXPECT_GE(total, m_device->GetAvailableTextureMem());
    EXPECT_GE(total, 16u << 20);
    // A null caps pointer is rejected.
    EXPECT_EQ(ddraw->GetAvailableVidMem(nullptr, &total, &free), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddraw->Release(), 0u);
    // Asking DirectDrawCreateEx for the IDirect3D8 interface is refused.
    EXPECT_EQ(
        DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&ddraw), IID_IDirect3D8, nullptr),
        DDERR_INVALIDPARAMS);
}
