// What the device sends to OpenGL and keeps: unchanged state is not sent
// again, sampler objects and vertex arrays are shared, presenting does not
// disturb the state of the next frame, managed textures give up their CPU
// copy and read it back on a later lock, and linked programs outlive the
// device in the on-disk cache.
#include "DeviceFixture.h"

#include "platform/d3d8/AdapterInfo.h"
#include "platform/d3d8/Device.h"
#include "platform/d3d8/ProgramBinaryCache.h"
#include "platform/d3d8/TextureBase.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

d3d8gl::Device* Gl(IDirect3DDevice8* device) {
    return dynamic_cast<d3d8gl::Device*>(device);
}

D3DMATERIAL8 DiffuseMaterial(float r, float g, float b) {
    D3DMATERIAL8 m{};
    m.Diffuse = D3DCOLORVALUE{r, g, b, 1.0f};
    return m;
}

} // namespace

class BackEndTest : public DeviceTest {
protected:
    // A lit mesh quad over the whole target, facing a light along +z.
    void setUpLitQuad() {
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
        light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(m_device->LightEnable(0, TRUE), D3D_OK);
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        m_device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    }
    void drawLitQuad() { drawMeshQuad(-1, -1, 1, 1, 0.5f, D3DVECTOR{0, 0, -1}); }
    uint64_t uploads() { return Gl(m_device)->stats().uniformUploads; }
};

TEST_F(BackEndTest, UnchangedStateIsNotSentAgain) {
    setUpLitQuad();
    const D3DMATERIAL8 red = DiffuseMaterial(1, 0, 0);
    m_device->SetMaterial(&red);
    drawLitQuad();
    EXPECT_COLOR(pixel(32, 32), 255, 0, 0, 2);

    // The same values again: nothing to upload.
    uint64_t before = uploads();
    D3DMATRIX world{};
    m_device->GetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetMaterial(&red);
    D3DLIGHT8 light{};
    m_device->GetLight(0, &light);
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    m_device->SetRenderState(D3DRS_AMBIENT, 0);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    drawLitQuad();
    EXPECT_EQ(uploads(), before);

    // A new material sends the material block alone, and it takes effect.
    const D3DMATERIAL8 green = DiffuseMaterial(0, 1, 0);
    m_device->SetMaterial(&green);
    drawLitQuad();
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_COLOR(pixel(32, 32), 0, 255, 0, 2);

    // A dimmer light sends the light block alone.
    before = uploads();
    light.Diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1.0f};
    m_device->SetLight(0, &light);
    drawLitQuad();
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_COLOR(pixel(32, 32), 0, 128, 0, 2);

    // A light that is off reaches no shader: changing it sends nothing.
    before = uploads();
    m_device->SetLight(5, &light);
    light.Diffuse = D3DCOLORVALUE{0.1f, 0.1f, 0.1f, 1.0f};
    m_device->SetLight(5, &light);
    drawLitQuad();
    EXPECT_EQ(uploads(), before);
}

TEST_F(BackEndTest, SamplerObjectsAreSharedByEqualStages) {
    IDirect3DTexture8* texture = makeSolidTexture(0xFF336699);
    m_device->SetTexture(0, texture);
    m_device->SetTexture(1, texture);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setColorOp(1, D3DTOP_MODULATE, D3DTA_TEXTURE);
    drawFullQuad(0xFFFFFFFF);
    auto* device = Gl(m_device);
    const size_t base = device->stats().samplerObjects;
    EXPECT_EQ(base, 1u); // every stage starts with the same sampling state

    m_device->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    drawFullQuad(0xFFFFFFFF);
    EXPECT_EQ(device->stats().samplerObjects, base + 1);
    // Stage 0 now asks for what stage 1 has: no new object.
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    drawFullQuad(0xFFFFFFFF);
    EXPECT_EQ(device->stats().samplerObjects, base + 1);
    EXPECT_COLOR(pixel(8, 8), 0x0A, 0x29, 0x5C, 2); // the texel squared
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    texture->Release();
}

TEST_F(BackEndTest, VertexFormatsKeepTheirArraysAcrossPresent) {
    IDirect3DTexture8* texture = makeSolidTexture(0xFF00FF00);
    m_device->SetTexture(0, texture);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    const size_t base = Gl(m_device)->stats().vertexArrays;

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    drawFullQuad(0x80FFFFFF);
    drawMeshQuad(-1, -1, 1, 1, 0.5f, D3DVECTOR{0, 0, -1});
    // The presenter draws the back buffer with its own texture, blend state
    // and vertex array; the next frame must not inherit any of them.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    drawFullQuad(0x80FFFFFF);
    EXPECT_COLOR(pixel(8, 8), 127, 128, 0, 2);
    EXPECT_EQ(Gl(m_device)->stats().vertexArrays, base + 2);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(BackEndTest, ASoftwareRendererIsHandedOneBatchAheadAtMost) {
    const std::string& renderer = d3d8gl::QueryAdapterInfo().renderer;
    if (renderer.find("llvmpipe") == std::string::npos &&
        renderer.find("softpipe") == std::string::npos) {
        GTEST_SKIP() << "not a software renderer: " << renderer;
    }
    ASSERT_TRUE(Gl(m_device)->stats().flushesBounded);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    // Hundreds of draws make several batches; each flush waits for the one
    // before, and the picture is the last draw's.
    for (int i = 0; i < 300; ++i) {
        drawFullQuad(i % 2 ? 0xFF00FF00 : 0xFF0000FF);
        ASSERT_LE(Gl(m_device)->stats().batchesQueued, 1u) << "draw " << i;
    }
    EXPECT_EQ(Gl(m_device)->stats().batchesQueued, 1u);
    EXPECT_COLOR(pixel(8, 8), 0, 255, 0, 0);
}

TEST_F(BackEndTest, ManagedTexturesReadTheirTexelsBackOnALaterLock) {
    struct Case {
        D3DFORMAT format;
        UINT bytes;
    };
    for (const Case c : {Case{D3DFMT_A8R8G8B8, 4}, Case{D3DFMT_R5G6B5, 2},
                         Case{D3DFMT_A4R4G4B4, 2}, Case{D3DFMT_A8R3G3B2, 2}}) {
        SCOPED_TRACE(c.format);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, c.format, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        std::vector<uint8_t> written(8 * 8 * c.bytes);
        for (size_t i = 0; i < written.size(); ++i) {
            written[i] = uint8_t(i * 37 + 11);
        }
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 8; ++y) {
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                        written.data() + y * 8 * c.bytes, 8 * c.bytes);
        }
        texture->UnlockRect(0);

        auto& storage = dynamic_cast<d3d8gl::TextureBase*>(texture)->storage();
        m_device->SetTexture(0, texture);
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
        drawFullQuad(0xFFFFFFFF);
        EXPECT_FALSE(storage.holdsCopy());

        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < 8; ++y) {
            EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                                  written.data() + y * 8 * c.bytes, 8 * c.bytes),
                          0)
                << "row " << y;
        }
        texture->UnlockRect(0);

        // A texture locked again keeps its copy, and writes still arrive.
        const RECT first{0, 0, 1, 1};
        ASSERT_EQ(texture->LockRect(0, &locked, &first, 0), D3D_OK);
        std::memset(locked.pBits, 0xFF, c.bytes);
        texture->UnlockRect(0);
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        drawQuad(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1);
        EXPECT_TRUE(storage.holdsCopy());
        EXPECT_COLOR(pixel(0, 0), 255, 255, 255, 0);
        m_device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(BackEndTest, LinkedProgramsComeBackFromTheDiskCache) {
    const std::string dir = ::testing::TempDir() + "velmora-programs-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    const std::string file = d3d8gl::DefaultProgramCachePath();

    auto drawSome = [this] {
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        drawFullQuad(0xFF204060);
        setColorOp(0, D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_SPECULAR);
        drawQuad(0, 0, 8, 8, 0xFF204060, 0, 0, 1, 1, 0.5f, 0x00101010);
    };
    createDevice(kSize, kSize);
    if (!Gl(m_device)->programs().diskCache()) {
        releaseDevice();
        saved.empty() ? unsetenv("XDG_CACHE_HOME") : setenv("XDG_CACHE_HOME", saved.c_str(), 1);
        GTEST_SKIP() << "the OpenGL implementation offers no program binaries";
    }
    drawSome();
    const size_t compiled = Gl(m_device)->programs().compiledCount();
    EXPECT_GT(compiled, 0u);
    releaseDevice();
    ASSERT_TRUE(std::filesystem::exists(file));

    // Warm: nothing compiles, and the picture is the same.
    createDevice(kSize, kSize);
    drawSome();
    EXPECT_EQ(Gl(m_device)->programs().compiledCount(), 0u);
    EXPECT_EQ(Gl(m_device)->programs().restoredCount(), compiled);
    EXPECT_COLOR(pixel(2, 2), 0x30, 0x50, 0x70, 1);
    EXPECT_COLOR(pixel(40, 40), 0x20, 0x40, 0x60, 1);
    releaseDevice();

    // A damaged file is ignored, the programs compile, and it is rewritten whole.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        const auto middle = std::streamoff(std::filesystem::file_size(file) / 2);
        f.seekg(middle);
        const char byte = char(f.get() ^ 0x5A);
        f.seekp(middle);
        f.put(byte);
    }
    createDevice(kSize, kSize);
    drawSome();
    EXPECT_EQ(Gl(m_device)->programs().compiledCount(), compiled);
    EXPECT_COLOR(pixel(2, 2), 0x30, 0x50, 0x70, 1);
    releaseDevice();
    createDevice(kSize, kSize);
    drawSome();
    EXPECT_EQ(Gl(m_device)->programs().restoredCount(), compiled);

    saved.empty() ? unsetenv("XDG_CACHE_HOME") : setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    std::filesystem::remove_all(dir);
}

// Both ways a buffer keeps its bytes: each draw reads the bytes written
// before it, nested and read-only locks behave alike, and a failed lock
// changes nothing.
class BufferModeTest : public DeviceTest,
                       public ::testing::WithParamInterface<d3d8gl::BufferStorage::Mode> {};

TEST_P(BufferModeTest, EachDrawReadsTheBytesWrittenBeforeIt) {
    Gl(m_device)->setBufferMode(GetParam());
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    const auto quad = [](float left, D3DCOLOR color, Vertex* out) {
        const float l = left - 0.5f, r = left + 15.5f;
        const Vertex corners[4] = {{l, -0.5f, 0.5f, 1, color},
                                   {r, -0.5f, 0.5f, 1, color},
                                   {l, 15.5f, 0.5f, 1, color},
                                   {r, 15.5f, 0.5f, 1, color}};
        std::memcpy(out, corners, sizeof corners);
    };
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * sizeof(Vertex), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                           D3DPOOL_MANAGED, &vb),
              D3D_OK);
    EXPECT_EQ(static_cast<d3d8gl::VertexBuffer*>(vb)->storage().mode(), GetParam());
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    m_device->SetStreamSource(0, vb, sizeof(Vertex));

    BYTE* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    quad(0, 0xFFFF00FF, reinterpret_cast<Vertex*>(data));
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);

    // Rewritten under nested locks for the next draw; the first draw keeps
    // what it was given.
    BYTE* outer = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &outer, 0), D3D_OK);
    ASSERT_EQ(vb->Lock(0, 2 * sizeof(Vertex), &data, 0), D3D_OK);
    quad(16, 0xFF00FF00, reinterpret_cast<Vertex*>(outer));
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Lock(0, 5 * sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);

    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(reinterpret_cast<const Vertex*>(data)[3].color, 0xFF00FF00u);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    const host::Image image = readBack();
    EXPECT_COLOR(pixelOf(image, 8, 8), 255, 0, 255, 0);
    EXPECT_COLOR(pixelOf(image, 24, 8), 0, 255, 0, 0);
    EXPECT_COLOR(pixelOf(image, 40, 8), 0, 0, 0, 0);
    m_device->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

INSTANTIATE_TEST_SUITE_P(BothModes, BufferModeTest,
                         ::testing::Values(d3d8gl::BufferStorage::Mode::CpuCopy,
                                           d3d8gl::BufferStorage::Mode::Mapped),
                         [](const auto& mode) {
                             return mode.param == d3d8gl::BufferStorage::Mode::Mapped
                                        ? std::string("Mapped")
                                        : std::string("CpuCopy");
                         });
