/*
 * Tests ParticleSystem against the recording device and the runtime's rand. The tests cover
 * emission, which is the rate times the elapsed time capped by the capacity, along with lifetimes,
 * floor damping, and the order of random draws. They also cover how fade-out and grow-in shape the
 * built quads, and how Render batches all quads into one draw and restores the states it changed.
 * The QuietSystem fixture seeds the generator and sets a long life and a size of 10 before each
 * test adjusts rate and capacity. Reset is called after the settings it depends on and before the
 * first Update. Last, setup from a ControlTable is checked for its capacity and its thirty-step
 * pre-run.
 */
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/ParticleSystemSetup.h"

#include "storage/ControlTable.h"
#include "tests/support/RecordingDevice.h"

#include <crt.h>
#include <gtest/gtest.h>

namespace {

// D3DX matrices act on row vectors, so the translation goes in the fourth row.
D3DXMATRIX At(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

// A system without noise, living long, emitting from the origin.
struct QuietSystem : ::testing::Test {
    testsupport::RecordingDevice device;
    ParticleSystem system{&device, nullptr, At(0, 0, 0)};

    void SetUp() override {
        // A fixed seed makes the random spreads repeat, so the particle counts and positions are
        // the same on every run.
        crt::srand(7);
        system.SetTimes(100.0f, 0.0f, 0.0f);
        system.SetSize(10);
    }
};

} // namespace

using ParticleEmission = QuietSystem;

// At 100 per second, 0.05 s emits exactly 5 with nothing left over. Then 3500 × 0.05 adds 175 for
// 180 live particles, and 1000 × 0.05 asks for 50 but only 20 fit under 200.
TEST_F(ParticleEmission, EmitsRateTimesAccumulatedTimeAndCutsToTheCapacity) {
    system.SetMaxParticles(200);
    system.SetRate(100.0f);
    system.Reset();
    system.Update(0.05f);
    EXPECT_EQ(system.Particles().size(), 5u);
    EXPECT_FLOAT_EQ(system.Accumulated(), 0.0f);

    system.SetRate(3500.0f);
    system.Update(0.05f); // 175 more: 180 live
    ASSERT_EQ(system.Particles().size(), 180u);
    system.SetRate(1000.0f);
    system.Update(0.05f); // 50 pending, room for 20
    EXPECT_EQ(system.Particles().size(), 200u);
    system.Update(0.05f);
    EXPECT_EQ(system.Particles().size(), 200u);
}

// Noise of 40 around a rate of 10 often draws a negative rate. Emission must still resume
// afterwards, so the count keeps rising across the second 200 updates.
TEST_F(ParticleEmission, RateNoiseAboveTheRateNeverStopsEmissionForGood) {
    system.SetMaxParticles(1000);
    system.SetRate(10.0f);
    system.SetRateNoise(40.0f); // draws go below zero often
    system.Reset();
    for (int i = 0; i < 200; ++i)
        system.Update(0.1f);
    const size_t before = system.Particles().size();
    for (int i = 0; i < 200; ++i)
        system.Update(0.1f);
    EXPECT_GT(system.Particles().size(), before);
}

// A lifetime of 1 at 4 per second emits one particle in 0.25 s. It is still present through age
// 1.25 and is gone after the next update.
TEST_F(ParticleEmission, ParticleLivesThroughAgeEqualToItsLifetime) {
    system.SetMaxParticles(10);
    system.SetTimes(1.0f, 0.0f, 0.0f);
    system.SetRate(4.0f);
    system.Reset();
    system.Update(0.25f); // one particle, age 0.25
    system.SetEmitting(false);
    ASSERT_EQ(system.Particles().size(), 1u);
    for (float age : {0.5f, 0.75f, 1.0f, 1.25f}) {
        system.Update(0.25f);
        ASSERT_EQ(system.Particles().size(), 1u);
        EXPECT_FLOAT_EQ(system.Particles()[0].age, age);
    }
    system.Update(0.25f);
    EXPECT_TRUE(system.Particles().empty());
}

// A velocity of (4, 0, -10) over 0.5 s puts the particle at (2, 0, -5), below the floor at -1. Its
// velocity is then scaled by the floor vector component by component, giving (2, 0, 5). The next
// step moves it to z -2.5 and scales z again, to -2.5.
TEST_F(ParticleEmission, BelowTheFloorVelocityIsDampedEveryUpdateWithoutMovingBack) {
    system.SetMaxParticles(1);
    system.SetStartVelocity(D3DXVECTOR3(4.0f, 0.0f, -10.0f));
    system.SetFloor(-1.0f, D3DXVECTOR3(0.5f, 1.0f, -0.5f));
    system.SetRate(2.0f);
    system.Reset();
    system.Update(0.5f); // at z -5, below the floor
    const Particle& p = system.Particles()[0];
    EXPECT_FLOAT_EQ(p.position.z, -5.0f);
    EXPECT_FLOAT_EQ(p.position.x, 2.0f);
    EXPECT_FLOAT_EQ(p.velocity.z, 5.0f);
    EXPECT_FLOAT_EQ(p.velocity.x, 2.0f);
    system.Update(0.5f); // still below at -2.5
    EXPECT_FLOAT_EQ(system.Particles()[0].position.z, -2.5f);
    EXPECT_FLOAT_EQ(system.Particles()[0].velocity.z, -2.5f);
}

// Drawing twenty values with the same seed shows the sequence Update will see. The seventh draw is
// mapped to [-1, 1] and then scaled by the y noise of 8.
TEST_F(ParticleEmission, SpreadsFollowTheRuntimeGenerator) {
    system.SetMaxParticles(1);
    system.SetRate(10.0f);
    system.SetStartVelocityNoise(D3DXVECTOR3(0.0f, 8.0f, 0.0f));
    system.Reset();
    crt::srand(99);
    std::vector<int> draws;
    for (int i = 0; i < 20; ++i)
        draws.push_back(crt::rand());
    crt::srand(99);
    system.Update(0.1f);
    // Draws: rate, the period's new rate, lifetime, birth, hide, velocity x, y.
    const float expected = (2.0f * draws[6] / 32767.0f - 1.0f) * 8.0f;
    EXPECT_FLOAT_EQ(system.Particles()[0].velocity.y, expected);
}

using ParticleQuads = QuietSystem;

// The colour is scaled by 255 and clamped: 0.41 gives 105, 1.5 gives 255 and -0.2 gives 0. Alpha
// is full because the fade has not begun at age 0.1.
TEST_F(ParticleQuads, FadeOutAndGrowInShapeTheQuads) {
    system.SetMaxParticles(4);
    system.SetTimes(2.0f, 1.0f, 0.5f);
    system.SetColour(0.41f, 1.5f, -0.2f);
    system.SetRate(10.0f);
    system.Reset();
    system.SetFadeOut(true);
    system.Update(0.1f); // one particle, age 0.1
    system.SetEmitting(false);

    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    ASSERT_EQ(system.BuildQuads(view), 1u);
    const auto& v = system.Vertices();
    EXPECT_EQ(v[0].diffuse, D3DCOLOR_ARGB(255, 105, 255, 0));
    const float angle = system.Particles()[0].angle;
    // The half edge of 5 is scaled by age over birth time, 0.1 / 1, giving 0.5. The rotated corner
    // is offset by both cos and sin of the angle.
    const float grown = 10.0f * 0.5f * 0.1f; // half edge scaled by age / birth
    EXPECT_NEAR(v[3].x - v[0].x, 2.0f * grown * (std::cos(angle) + std::sin(angle)), 1e-4);

    for (int i = 0; i < 16; ++i)
        system.Update(0.1f); // age 1.7: 0.3 s left of a 0.5 s fade
    // At age 1.7 with a lifetime of 2, 0.3 s of the 0.5 s fade remains, giving an alpha of 0.6, or
    // 153 out of 255.
    EXPECT_NEAR(system.AlphaOf(system.Particles()[0]), 0.6f, 1e-5);
    system.BuildQuads(view);
    EXPECT_EQ(system.Vertices()[0].diffuse >> 24, 153u);

    system.SetFadeOut(false);
    EXPECT_FLOAT_EQ(system.AlphaOf(system.Particles()[0]), 1.0f);
}

// 100 per second for 0.3 s gives 30 particles, drawn as 60 triangles. A 28-byte vertex fits a
// position of 12 bytes, two colours of 4 bytes each and one pair of texture coordinates of 8
// bytes. The draw uses additive blending with z writes off, and the values set before the call are
// expected back after it.
TEST_F(ParticleQuads, RenderDrawsAllQuadsInOneCallAndRestoresItsStates) {
    system.SetMaxParticles(50);
    system.SetRate(100.0f);
    system.Reset();
    system.Update(0.3f);
    ASSERT_EQ(system.Particles().size(), 30u);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    device.clearCalls();
    system.Render();
    ASSERT_EQ(device.draws().size(), 1u);
    const testsupport::DrawRecord& draw = device.draws()[0];
    EXPECT_EQ(draw.primitiveCount, 60u);
    EXPECT_EQ(draw.fvf, 450u);
    EXPECT_EQ(draw.stride, 28u);
    EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(draw.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    EXPECT_EQ(draw.renderStates[D3DRS_ZWRITEENABLE], 0u);
    EXPECT_EQ(draw.renderStates[D3DRS_DIFFUSEMATERIALSOURCE], DWORD(D3DMCS_COLOR1));
    EXPECT_EQ(draw.stageStates[0][D3DTSS_ALPHAARG1], DWORD(D3DTA_DIFFUSE));

    EXPECT_EQ(device.renderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(device.renderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.stageState(0, D3DTSS_ALPHAARG1), DWORD(D3DTA_TEXTURE));
}

namespace {
// Counts each Update, including those made from inside ParticleSystem code through the virtual
// call.
class CountingSystem : public ParticleSystem {
public:
    using ParticleSystem::ParticleSystem;
    void Update(float dt) override {
        ++updates;
        ParticleSystem::Update(dt);
    }
    int updates = 0;
};
} // namespace

// Capacity 113 equals 29 per second times 3.899999 s (113.1) with the fraction cut off. The system
// must be empty after configuration.
TEST(ParticleSetup, TuningNumbersGiveTheCapacityAndThePreRunTakesThirtySteps) {
    ControlTable table;
    table.LoadText("WP1ParticlesPerSecond 29\nWP1LiveTime 3.899999\nWP1ParticleSize 300.7\n"
                   "WP1NoiseParticlesPerSecond 6\nWP1ColorR 0.41\nWP1FloorZ -171\n"
                   "WP1FloorNormalX 1\nWP1FloorNormalZ -0.4\nWP1StartVelZ 39\nWP1GravityZ -145\n");
    testsupport::RecordingDevice device;
    CountingSystem system(&device, nullptr, At(10, 20, 30));
    ConfigureParticleSystem(system, table, "WP1");
    EXPECT_EQ(system.MaxParticles(), 113u);
    EXPECT_TRUE(system.Particles().empty());

    // A 3-second pre-run is expected to make exactly 30 Update calls and leave some particles,
    // never more than the capacity.
    PreRunParticleSystem(system, 3.0f);
    EXPECT_EQ(system.updates, 30);
    EXPECT_FALSE(system.Particles().empty());
    EXPECT_LE(system.Particles().size(), 113u);
}
