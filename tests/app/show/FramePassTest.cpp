// One frame of the whole show on the recording device: what is drawn, in
// which order, with which render states.  Needs a display (for the window).
#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/Mesh.h"
#include "Engine/GeomEngine/Scene.h"
#include "tests/app/show/ShowSettings.h"
#include "tests/app/show/TestShow.h"
#include "tests/storage/TestHome.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>
#include <host/display.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::DrawRecord;
using testsupport::RecordingDevice;

// A draw, named by what it drew: "main:<node>", "background:<node>", "pond",
// or "other" (sprites, flares, particles); with the render target it went to.
struct NamedDraw {
    std::string what;
    // This is false once a SetRenderTarget to anything other than the back buffer came before the
    // draw.
    bool toBackBuffer = true;
    // Held as a copy, so it outlives the device's own log.
    DrawRecord record;
};

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
    // Bytewise equality means a node matches only if the draw used exactly its world matrix.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The node of a scene whose world matrix and one of whose meshes the draw used.
std::string NodeDrawn(const Scene& scene, const DrawRecord& draw) {
    // Two nodes with the same matrix and mesh shape would both fit, and the scene's iteration
    // order then decides which is returned.
    for (const auto& [name, object] : scene.Objects()) {
        if (object->Type() != SceneObject::kGeometry || !SameMatrix(object->World(), draw.world)) {
            continue;
        }
        for (const Mesh* mesh : static_cast<const GeomObject*>(object)->CurrentMeshes()) {
            if (mesh->VertexCount() == draw.vertexCount && mesh->Fvf() == draw.fvf) {
                return name;
            }
        }
    }
    return {};
}

// Names the frame's draws while the scenes still exist, just before shutdown.
class RecordedShow : public TestShow {
public:
    explicit RecordedShow(IDirect3D8* d3d) : TestShow(d3d, 640, 480, 1) {}

    HRESULT DeleteDeviceResources() override {
        // Runs only when the device exists and the main scene is present; otherwise just the base
        // teardown runs. Naming happens here, before the base teardown, while the scenes and their
        // objects still exist.
        if (auto* device = static_cast<RecordingDevice*>(GetDevice()); device && MainScene()) {
            NameDraws(*device);
            for (const char* foam : {"Pena01", "Pena02"}) {
                // Either foam node being visible sets the flag, and both nodes are looked up
                // without a null check.
                foamVisibleAfterFrame |= MainScene()->FindObject(foam)->IsVisible();
            }
            if (MainPond() != nullptr && MainPond()->ReflectionResources().Map() != nullptr) {
                // reflectionMapAlpha stays at -1 when there is no pond or no reflection map.
                reflectionMapAlpha = MainPond()->ReflectionResources().Map()->GetMapAlpha();
            }
        }
        return TestShow::DeleteDeviceResources();
    }

    std::vector<NamedDraw> draws;
    bool foamVisibleAfterFrame = false;
    int reflectionMapAlpha = -1;

private:
    void NameDraws(const RecordingDevice& device) {
        // The back buffer's name, in the form the device writes in SetRenderTarget calls.
        const std::string backBuffer = device.nameOf(device.backBuffer());
        bool toBackBuffer = true;
        size_t next = 0;
        // Draw records come in the same order as their calls, so next moves through the records as
        // matching calls are met. Calls that are not the next draw are passed over.
        for (const std::string& call : device.calls()) {
            if (call.rfind("SetRenderTarget(", 0) == 0) {
                // The target stays in force for every later draw until the next SetRenderTarget.
                toBackBuffer = call.rfind("SetRenderTarget(" + backBuffer, 0) == 0;
                continue;
            }
            if (next >= device.draws().size() || call != device.draws()[next].call) {
                continue;
            }
            const DrawRecord& record = device.draws()[next++];
            NamedDraw named{"other", toBackBuffer, record};
            const GeomObject* water = static_cast<GeomObject*>(MainScene()->FindObject("Water01"));
            // The pond test comes first, so a draw with Water01's world matrix and the pond's FVF
            // is named pond even if a scene node also matches it.
            if (MainPond() != nullptr && SameMatrix(record.world, water->World()) &&
                record.fvf == MainPond()->Fvf()) {
                named.what = "pond";
            } else if (std::string node = NodeDrawn(*MainScene(), record); !node.empty()) {
                named.what = "main:" + node;
            } else if (std::string bg = NodeDrawn(*BackgroundScene(), record); !bg.empty()) {
                named.what = "background:" + bg;
            }
            draws.push_back(std::move(named));
        }
    }
};

bool IsWaterGroup(const std::string& what) {
    for (const char* node : {"Waterfall0", "Waterfall02", "Waterfall03", "Waterfall04",
                             "Waterstone01", "Waterstone02", "Waterstone03"}) {
        // A name must match exactly after the "main:" prefix.
        if (what == std::string("main:") + node) {
            return true;
        }
    }
    return false;
}

// The passes of the frame, in their order.
enum Pass { kMainScene, kPond, kFoam, kBackground, kWaterGroup, kFlares, kSun, kParticles };

class FramePassTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        setenv("VELMORA_DIALOG_ANSWER", "1", 1);
        host::Clock::SetFixedStep(40);
    }
    void TearDown() override { host::Clock::SetReal(); }

    TestHome home_;
};

TEST_F(FramePassTest, PassesComeInTheirOrderWithTheirStates) {
    // The settings are saved before the show is created, so Create reads them.
    SaveShowSettings({{"WaterType", 2}, {"DisableSound", 1}});
    testsupport::RecordingDirect3D d3d(testsupport::DeviceConfig::Full());
    RecordedShow show(&d3d);
    ASSERT_EQ(show.Create(nullptr), S_OK);
    // Drops the calls Create made, so the log holds only the frame that Run draws.
    static_cast<RecordingDevice*>(show.GetDevice())->clearCalls();
    // Read before Run, from the control whose value the pond's reflection map alpha must equal
    // after the frame.
    const DWORD pondAlpha = DWORD(int(show.Controls().Get("WaterMaterialAlphaTwoRef")));
    ASSERT_EQ(show.Run(), 0);
    ASSERT_FALSE(show.draws.empty());

    // The reflection pass comes first, into its own target, and draws both
    // scenes with the water group shown.
    size_t first = 0;
    bool reflectedWater = false, reflectedBackground = false;
    // The reflection pass is the leading run of draws to another target, and first stops at the
    // first back-buffer draw.
    while (first < show.draws.size() && !show.draws[first].toBackBuffer) {
        reflectedWater |= IsWaterGroup(show.draws[first].what);
        reflectedBackground |= show.draws[first].what.rfind("background:", 0) == 0;
        ++first;
    }
    EXPECT_GT(first, 0u) << "no reflection pass";
    EXPECT_TRUE(reflectedWater);
    EXPECT_TRUE(reflectedBackground);

    std::vector<std::string> waterOrder;
    int pass = kMainScene;
    // One flag per pass, indexed by Pass, so there are kParticles + 1 entries.
    bool seen[kParticles + 1] = {};
    for (size_t i = first; i < show.draws.size(); ++i) {
        const NamedDraw& draw = show.draws[i];
        EXPECT_TRUE(draw.toBackBuffer) << i;
        const DWORD* rs = draw.record.renderStates;
        // A draw that none of the cases below names stays in the main-scene pass, and must then be
        // a main-scene node.
        int now = kMainScene;
        if (draw.what == "pond") {
            now = kPond;
            EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
            EXPECT_EQ(rs[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
            EXPECT_EQ(rs[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
            EXPECT_EQ(rs[D3DRS_CULLMODE], DWORD(D3DCULL_CCW));
        } else if (draw.what == "main:Pena01" || draw.what == "main:Pena02") {
            now = kFoam;
            EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD(TRUE)) << draw.what;
        } else if (draw.what.rfind("background:", 0) == 0) {
            now = kBackground;
        } else if (IsWaterGroup(draw.what)) {
            now = kWaterGroup;
            EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD(TRUE)) << draw.what;
            EXPECT_EQ(rs[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA)) << draw.what;
            EXPECT_EQ(rs[D3DRS_ZWRITEENABLE], DWORD(FALSE)) << draw.what;
            // Consecutive draws of one node are recorded once, so waterOrder lists the nodes in
            // the order their draws began.
            if (waterOrder.empty() || waterOrder.back() != draw.what) {
                waterOrder.push_back(draw.what);
            }
        } else if (draw.what == "main:Sun01") {
            now = kSun;
            // The pass turns depth writes off, but a node's draw sets its own
            // depth-write flag, which the sun keeps on.
            EXPECT_EQ(rs[D3DRS_ZWRITEENABLE], DWORD(TRUE));
            EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
            EXPECT_EQ(rs[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
            EXPECT_EQ(rs[D3DRS_ALPHATESTENABLE], DWORD(TRUE));
        } else if (draw.what == "other") {
            // Unnamed draws before the sun belong to the flares, and those after it to the
            // particles.
            now = seen[kSun] ? kParticles : kFlares;
            if (now == kFlares && draw.record.type == D3DPT_POINTLIST) {
                // The halo's occlusion probes.
                EXPECT_EQ(rs[D3DRS_ZWRITEENABLE], DWORD(FALSE));
                EXPECT_EQ(rs[D3DRS_ALPHATESTENABLE], DWORD(FALSE));
                EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));
            } else if (now == kFlares) {
                // Halo and flare sprites: additive, no depth test or writes.
                EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
                EXPECT_EQ(rs[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
                EXPECT_EQ(rs[D3DRS_ZENABLE], DWORD(FALSE));
                EXPECT_EQ(rs[D3DRS_ZWRITEENABLE], DWORD(FALSE));
            } else {
                // Spray: additive, no depth writes.
                EXPECT_EQ(rs[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
                EXPECT_EQ(rs[D3DRS_ZWRITEENABLE], DWORD(FALSE));
            }
        } else {
            EXPECT_EQ(draw.what.rfind("main:", 0), 0u) << draw.what;
        }
        // A pass may repeat but never go back, since pass holds the highest reached so far. For
        // example, a pond draw after a foam draw fails here.
        EXPECT_GE(now, pass) << draw.what << " after pass " << pass;
        pass = std::max(pass, now);
        seen[now] = true;
    }
    // Every pass must draw at least once after the reflection pass.
    for (int p = kMainScene; p <= kParticles; ++p) {
        EXPECT_TRUE(seen[p]) << "pass " << p << " drew nothing";
    }
    const std::vector<std::string> expectedWater = {
        "main:Waterfall0",   "main:Waterfall02",  "main:Waterfall03",  "main:Waterfall04",
        "main:Waterstone01", "main:Waterstone02", "main:Waterstone03"};
    EXPECT_EQ(waterOrder, expectedWater);
    // Neither foam node is left visible once the frame has been drawn.
    EXPECT_FALSE(show.foamVisibleAfterFrame);
    // The reflection's map alpha for reflection and refraction together.
    EXPECT_EQ(show.reflectionMapAlpha, int(pondAlpha));
}

} // namespace
