// The wheel's light maps: the per-blade and per-spoke copies, the frame rate
// and phases restarted at a revolution, the rotating and scrolling maps, and
// what the light-map switch turns off.
#include "app/wheel/WheelNames.h"
#include "tests/app/wheel/WheelFixture.h"

#include <numbers>
#include <set>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

// Blade 0's entry is the source material itself. The others are copies registered under their own
// names and assigned to their node's mesh.
TEST_F(WheelTest, EveryBladeAndSpokeGetsItsOwnCopyOnItsNode) {
    Load().CloneWheelMaterials();
    const WheelMaterials& materials = wheel->Materials();
    Material& bladeSource = MaterialNamed("wood01_Lopatka01_1");
    EXPECT_EQ(materials.Blade(0), &bladeSource);
    EXPECT_EQ(Node("Lopatka01").CurrentMeshes()[0]->Material(), &bladeSource);

    Material& seventh = MaterialNamed("wood01_Lopatka07_1");
    EXPECT_EQ(seventh.Name(), "wood01_Lopatka07_1");
    EXPECT_EQ(materials.Blade(6), &seventh);
    EXPECT_EQ(Node("Lopatka07").CurrentMeshes()[0]->Material(), &seventh);
    // The copy draws with the source's textures.
    ASSERT_EQ(seventh.Light().FrameCount(), 3u);
    // The copy shares the source's frame textures rather than reloading them.
    EXPECT_EQ(seventh.Light().Frame(2), bladeSource.Light().Frame(2));

    Material& spoke = MaterialNamed("wood01_Spitca2_05_1");
    EXPECT_EQ(materials.Spoke(1, 4), &spoke);
    EXPECT_EQ(Node("Spitca2_05").CurrentMeshes()[0]->Material(), &spoke);
    EXPECT_EQ(materials.Spoke(0, 0), &MaterialNamed("wood01_Spitca1_01_1"));

    // No entry is null, so 32 distinct entries means the blade and spoke slots all hold different
    // materials.
    std::set<const Material*> distinct;
    for (int k = 0; k < kWheelBladeCount; ++k)
        distinct.insert(materials.Blade(k));
    for (int ring = 0; ring < kWheelSpokeRings; ++ring)
        for (int k = 0; k < kWheelSpokesPerRing; ++k)
            distinct.insert(materials.Spoke(ring, k));
    EXPECT_EQ(distinct.size(), 32u);
    EXPECT_EQ(distinct.count(nullptr), 0u);

    // The shaft's light map was clamped by its slot flags; it scrolls, so it wraps.
    EXPECT_EQ(MaterialNamed("wood02_Val02_1").Light().AddressU(), DWORD{D3DTADDRESS_WRAP});
    EXPECT_EQ(MaterialNamed("wood02_Val02_1").Light().AddressV(), DWORD{D3DTADDRESS_WRAP});
}

// A second clone finds the copies already registered and keeps them: the name lookup, the mesh and
// the table still point at the first copy.
TEST_F(WheelTest, CloningAgainKeepsTheCopiesTheMeshesDrawWith) {
    Load().CloneWheelMaterials();
    Material* seventh = &MaterialNamed("wood01_Lopatka07_1");
    wheel->CloneWheelMaterials();
    EXPECT_EQ(&MaterialNamed("wood01_Lopatka07_1"), seventh);
    EXPECT_EQ(Node("Lopatka07").CurrentMeshes()[0]->Material(), seventh);
    EXPECT_EQ(wheel->Materials().Blade(6), seventh);
}

// The period is 4 / speed, and the frame rate is the integer part of 121 frames per period. At
// speed 1 that is 121 / 4 = 30.25, giving 30; at speed 2 it is 60.5, giving 60.
TEST_F(WheelTest, ARevolutionRestartsEveryMapAtItsPhase) {
    struct Row {
        float speed;
        float period;
        DWORD frameRate;
    };
    // 121 / 2 = 60.5: the rate is truncated, not rounded.
    for (const Row row : {Row{1.0f, 4.0f, 30}, Row{2.0f, 2.0f, 60}}) {
        SCOPED_TRACE(row.speed);
        Load().CloneWheelMaterials();
        // The speed is changed after loading, so the first frame reads it from the table.
        params.Get("KolesoAnimSpeed") = row.speed;
        Frame(100.0f);
        EXPECT_FLOAT_EQ(wheel->Period(), row.period);

        for (int k = 0; k < kWheelBladeCount; ++k) {
            const LightMap& light = wheel->Materials().Blade(k)->Light();
            EXPECT_EQ(light.FrameRate(), row.frameRate) << "blade " << k;
            // Blade k starts k/16 of a period earlier, so it shows frames as if turned k/16
            // further. At speed 1, blade 4 starts at 100 - 4 * 4 / 16 = 99, a quarter revolution
            // ahead.
            EXPECT_FLOAT_EQ(light.FrameStart(), 100.0f - k * row.period / 16) << "blade " << k;
        }
        for (int ring = 0; ring < kWheelSpokeRings; ++ring) {
            for (int k = 0; k < kWheelSpokesPerRing; ++k) {
                const LightMap& light = wheel->Materials().Spoke(ring, k)->Light();
                EXPECT_EQ(light.FrameRate(), row.frameRate) << "ring " << ring << " spoke " << k;
                // Spokes step by 1/8 of a period, and both rings use the same phases.
                EXPECT_FLOAT_EQ(light.FrameStart(), 100.0f - k * row.period / 8);
            }
        }
        // The axle and rim maps restart at the revolution with no phase offset.
        for (const char* name : {"wood01_Val01_1", "wood06_Obod01_1"}) {
            EXPECT_EQ(MaterialNamed(name).Light().FrameRate(), row.frameRate) << name;
            EXPECT_FLOAT_EQ(MaterialNamed(name).Light().FrameStart(), 100.0f) << name;
        }

        // Rotating maps turn one full circle per revolution, 2π / period radians per second. The
        // "Koleso" maps turn at the negative rate and the shaft cap at the positive one, all about
        // the table's centre (0.5, 0.25).
        const float turn = 2 * kPi / row.period;
        for (const auto& [name, speed] :
             {std::pair{"Koleso_Koleso01_1", -turn}, std::pair{"Metal old 03_Val02_2", turn},
              std::pair{"Koleso_Koleso02_1", -turn}}) {
            const LightMap& light = MaterialNamed(name).Light();
            EXPECT_FLOAT_EQ(light.TransformStart(), 100.0f) << name;
            EXPECT_FLOAT_EQ(light.TransformParameters().rotationSpeed, speed) << name;
            EXPECT_FLOAT_EQ(light.TransformParameters().centreU, 0.5f) << name;
            EXPECT_FLOAT_EQ(light.TransformParameters().centreV, 0.25f) << name;
            EXPECT_EQ(light.TransformParameters().scrollU, 0.0f) << name;
        }
        const TextureTransformParameters& shaft =
            MaterialNamed("wood02_Val02_1").Light().TransformParameters();
        EXPECT_EQ(shaft.rotationSpeed, 0.0f);
        EXPECT_EQ(shaft.centreU, 0.0f);
        // The shaft scrolls one texture width per revolution in the negative u direction and
        // neither rotates nor scales.
        EXPECT_FLOAT_EQ(shaft.scrollU, -1.0f / row.period);
        EXPECT_EQ(shaft.scrollV, 0.0f);
        EXPECT_EQ(shaft.scaleU, 1.0f);
        EXPECT_EQ(shaft.scaleV, 1.0f);
    }
}

// 104.5 is more than one period after 100, so a new revolution starts. Its textures take the new
// table speed: rate 60, and blade 1's phase is 2 / 16 = 0.125 s. The geometry still turns with the
// period from the first frame.
TEST_F(WheelTest, TheTextureSpeedFollowsTheTableAtTheNextRevolution) {
    Load().CloneWheelMaterials();
    Frame(100.0f);
    params.Get("KolesoAnimSpeed") = 2.0f;
    Frame(104.5f);
    // The geometry keeps the first frame's period; the textures take the new one.
    EXPECT_FLOAT_EQ(wheel->Period(), 4.0f);
    EXPECT_EQ(wheel->Materials().Blade(1)->Light().FrameRate(), 60u);
    EXPECT_FLOAT_EQ(wheel->Materials().Blade(1)->Light().FrameStart(), 104.5f - 0.125f);
}

// The source map is started at rate 7 and time 2 before cloning, so the copies carry those values.
// Blades whose map has no frames are left as they are at the revolution.
TEST_F(WheelTest, ABladeWithoutLightFramesKeepsWhatItRan) {
    WheelSceneOptions options;
    options.bladeLightFrames = false;
    Load(true, options);
    TextureSettings::CurrentTime = 2.0f;
    MaterialNamed("wood01_Lopatka01_1").Light().StartFrameAnimation(7);
    wheel->CloneWheelMaterials();
    Frame(100.0f);
    for (int k = 0; k < kWheelBladeCount; ++k) {
        const LightMap& light = wheel->Materials().Blade(k)->Light();
        ASSERT_EQ(light.FrameCount(), 0u);
        EXPECT_EQ(light.FrameRate(), 7u) << "blade " << k;
        EXPECT_EQ(light.FrameStart(), 2.0f) << "blade " << k;
    }
    // Spokes are restarted whatever their frames.
    EXPECT_EQ(wheel->Materials().Spoke(0, 3)->Light().FrameRate(), 30u);
}

// With light maps off, the wheel makes no copies and restarts no map, even when textures are
// synced directly. The geometry still makes its quarter turn per second.
TEST_F(WheelTest, WithLightmapsOffTheWheelTurnsButNothingIsCopiedOrRestarted) {
    Load(false).CloneWheelMaterials();
    EXPECT_EQ(scene->FindMaterial("wood01_Lopatka07_1"), nullptr);
    EXPECT_EQ(wheel->Materials().Blade(0), nullptr);
    EXPECT_EQ(Node("Lopatka07").CurrentMeshes()[0]->Material(),
              &MaterialNamed("wood01_Lopatka01_1"));

    Frame(100.0f);
    Frame(101.0f);
    scene->UpdateHierarchy();
    const D3DVECTOR blade = Node("Lopatka01").WorldPosition();
    EXPECT_NEAR(blade.y, 20.0f, 1e-3f);
    EXPECT_NEAR(blade.z, 30.0f - kBladeOffset, 1e-3f);
    Frame(104.5f);
    wheel->SyncWheelTextures(105.0f);
    for (const char* name : {"wood01_Lopatka01_1", "wood01_Spitca1_01_1", "wood01_Val01_1",
                             "wood06_Obod01_1", "Koleso_Koleso01_1", "wood02_Val02_1"}) {
        const LightMap& light = MaterialNamed(name).Light();
        EXPECT_EQ(light.FrameRate(), 0u) << name;
        EXPECT_EQ(light.TransformStart(), 0.0f) << name;
    }
}

// 121 / 4 gives 30 and 121 / 121 gives 1, while 121 / 200 is below one and gives 0. A 4 / 0 period
// is infinite, and a negative one yields no frames. A tiny period like 1e-30, whose frames per
// revolution are far beyond the result's range, also gives 0.
TEST(WheelFrameRate, IntegerPartOfTheFramesPerRevolution) {
    EXPECT_EQ(WheelTextureSync::FrameRate(4.0f), 30u);
    EXPECT_EQ(WheelTextureSync::FrameRate(121.0f), 1u);
    EXPECT_EQ(WheelTextureSync::FrameRate(200.0f), 0u);
    // A wheel standing still or turning backwards runs no frames.
    EXPECT_EQ(WheelTextureSync::FrameRate(4.0f / 0.0f), 0u);
    EXPECT_EQ(WheelTextureSync::FrameRate(-4.0f), 0u);
    EXPECT_EQ(WheelTextureSync::FrameRate(1e-30f), 0u);
}
