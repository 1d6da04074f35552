// Gradient noise tables and values, and the noise modifier's displacement.
#include "Engine/GeomEngine/NoiseModifier.h"
#include "Engine/GeomEngine/PerlinNoise.h"

#include <crt.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

TEST(PerlinNoise, ZeroAtEveryIntegerLatticePoint) {
    for (int x = -6; x <= 6; ++x) {
        for (int y = -6; y <= 6; y += 3) {
            for (int z = -300; z <= 300; z += 150) {
                EXPECT_EQ(Noise(x, y, z), 0.0f) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(PerlinNoise, VariesSmoothlyBetweenLatticePoints) {
    float previous = Noise(0.5, 0.25, 0.75);
    float largest = std::fabs(previous);
    bool varies = false;
    for (int i = 1; i <= 200; ++i) {
        const float value = Noise(0.5 + 0.01 * i, 0.25, 0.75);
        EXPECT_LT(std::fabs(value - previous), 0.1f) << i;
        varies = varies || value != previous;
        largest = std::max(largest, std::fabs(value));
        previous = value;
    }
    EXPECT_TRUE(varies);
    EXPECT_GT(largest, 0.05f);
    EXPECT_LT(largest, 2.0f);
    // Inputs that cannot be placed on the lattice give 0 rather than undefined results.
    EXPECT_EQ(Noise(NAN, 0, 0), 0.0f);
    EXPECT_EQ(Noise(0, INFINITY, 0), 0.0f);
    EXPECT_TRUE(std::isfinite(Noise(1e12, -1e12, 3.5)));
}

// Values from tests/Engine/GeomEngine/noise_reference.py, which builds the
// tables and evaluates the noise on its own from the written rules.
TEST(PerlinNoise, MatchesAnIndependentlyComputedReference) {
    EXPECT_NEAR(Noise(0.5, 0.25, 0.75), -0.05762037127693864, 1e-6);
    EXPECT_NEAR(Noise(1.375, -2.5, 10.125), 0.013174986523008103, 1e-6);
    EXPECT_NEAR(Noise(-3.75, 0.5, 100.25), 0.3235958212926214, 1e-6);
    EXPECT_NEAR(Noise(200.5, 7.25, -0.625), 0.12019907068509122, 1e-6);
    const NoiseTables& t = GetNoiseTables();
    EXPECT_EQ(t.permutation[2], 109);
    EXPECT_NEAR(t.gradients[0][0], 0.7614807331237603, 1e-12);
}

TEST(PerlinNoise, LocatedCellsGiveNoiseBitForBit) {
    // Negative, cell-crossing, huge (past an exact integer conversion) and
    // non-finite coordinates, in every argument position.
    const double coordinates[] = {0.0,   -0.0,    0.999999, -1e-12, -4095.5, -5000.25, 255.75,
                                  256.0, 1e12,    -3e19,    7e30,   0.3183, NAN,      -INFINITY};
    for (double x : coordinates) {
        for (double y : coordinates) {
            for (double z : {0.61, -17.3, 1e20, double(NAN)}) {
                NoiseCell cx, cy, cz;
                const bool finite =
                    LocateNoiseCell(x, cx) & LocateNoiseCell(y, cy) & LocateNoiseCell(z, cz);
                const float located = finite ? NoiseAt(cx, cy, cz) : 0.0f;
                const float direct = Noise(x, y, z);
                EXPECT_EQ(std::memcmp(&located, &direct, sizeof direct), 0)
                    << x << " " << y << " " << z;
            }
        }
    }
}

TEST(PerlinNoise, TablesStartFromTheGeneratorReseededWithOne) {
    // A fresh build, so the reseed is exercised whichever test ran first.
    crt::srand(777);
    const NoiseTables t = BuildNoiseTables();
    EXPECT_EQ(std::memcmp(&t, &GetNoiseTables(), sizeof t), 0);

    // The runtime's generator seeded with 1 yields 41, 18467, 6334, 26500,
    // 19169, 15724.  The first triple has squared length above 1 and is
    // drawn again; the second is the first gradient.
    auto component = [](int r) { return ((r % 512) - 256) / 256.0; };
    const double first[3] = {component(41), component(18467), component(6334)};
    EXPECT_GT(first[0] * first[0] + first[1] * first[1] + first[2] * first[2], 1.0);
    const double v[3] = {component(26500), component(19169), component(15724)};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(t.gradients[0][c], v[c] / length) << c;
    }

    for (int i = 0; i < NoiseTables::kSize; ++i) {
        const double* g = t.gradients[i];
        EXPECT_NEAR(g[0] * g[0] + g[1] * g[1] + g[2] * g[2], 1.0, 1e-12) << i;
    }
    for (int i = 0; i < NoiseTables::kEntries; ++i) {
        EXPECT_GE(t.permutation[i], 0);
        EXPECT_LT(t.permutation[i], NoiseTables::kSize);
    }
    // The copy runs in place from low to high entries.
    for (int i = 0; i < NoiseTables::kSize + 2; ++i) {
        EXPECT_EQ(std::memcmp(t.gradients[256 + i], t.gradients[i], sizeof t.gradients[i]), 0);
    }
    EXPECT_EQ(t.permutation[256], t.permutation[0]);
    EXPECT_EQ(t.permutation[511], t.permutation[255]);
    EXPECT_EQ(t.permutation[512], t.permutation[0]);
    EXPECT_EQ(t.permutation[513], t.permutation[1]);
}

// Vertices of 32 bytes: position, normal, one texture-coordinate set.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

class FakeMeshes : public NoiseTarget {
public:
    std::vector<std::vector<Vertex>> meshes;
    std::vector<bool> lockFails;
    int locks = 0;

    size_t MeshCount() const override { return meshes.size(); }
    BYTE* LockVertices(size_t mesh, UINT& count, UINT& stride) override {
        ++locks;
        if (mesh < lockFails.size() && lockFails[mesh]) {
            return nullptr;
        }
        count = static_cast<UINT>(meshes[mesh].size());
        stride = sizeof(Vertex);
        return reinterpret_cast<BYTE*>(meshes[mesh].data());
    }
    void UnlockVertices(size_t) override {}
};

Vertex At(float x, float y, float z) {
    return {{x, y, z}, {0.5f, 0.25f, 0.125f}, {7, 8}};
}

NoiseModifier::Settings Waterfall(bool useDistance) {
    NoiseModifier::Settings s;
    s.scale = 0.37f;
    s.frequency = 1.3f;
    s.seed = 5.0f;
    s.amplitude[0] = 2.0f;
    s.amplitude[1] = 3.0f;
    s.amplitude[2] = 4.0f;
    s.useDistanceFactor = useDistance;
    return s;
}

TEST(NoiseModifier, DisplacesFromRestPositionsAndLeavesTheRestOfEachVertex) {
    FakeMeshes target;
    target.meshes = {{At(1, 2, 3), At(-4, 0.5f, 2)}, {At(0.3f, 0.7f, -1.1f)}};
    const auto rest = target.meshes;
    NoiseModifier modifier;
    const auto settings = Waterfall(false);
    modifier.Configure(settings);
    crt::srand(42);
    modifier.Apply(target, 2.0f);
    ASSERT_TRUE(modifier.IsInitialised());

    for (size_t m = 0; m < rest.size(); ++m) {
        for (size_t v = 0; v < rest[m].size(); ++v) {
            const auto& r = modifier.Records(m)[v];
            const float* p0 = rest[m][v].position;
            const float* p = target.meshes[m][v].position;
            const float t = 2.0f * settings.frequency + r.phase;
            const float x = p0[0] * settings.scale, y = p0[1] * settings.scale,
                        z = p0[2] * settings.scale;
            EXPECT_FLOAT_EQ(p[0], p0[0] + settings.amplitude[0] * Noise(y, z, t));
            EXPECT_FLOAT_EQ(p[1], p0[1] + settings.amplitude[1] * Noise(x, z, t));
            EXPECT_FLOAT_EQ(p[2], p0[2] + settings.amplitude[2] * Noise(x, y, t));
            EXPECT_EQ(std::memcmp(target.meshes[m][v].normal, rest[m][v].normal, 20), 0);
            EXPECT_GE(r.phase, 0.0f);
            EXPECT_LE(r.phase, settings.seed);
        }
    }

    // Applying again at the same clock gives the same positions: nothing accumulates.
    const auto once = target.meshes;
    modifier.Apply(target, 2.0f);
    for (size_t m = 0; m < once.size(); ++m) {
        EXPECT_EQ(
            std::memcmp(once[m].data(), target.meshes[m].data(), once[m].size() * sizeof(Vertex)),
            0);
    }

    // A new scale samples the noise at the newly scaled rest positions.
    auto rescaled = settings;
    rescaled.scale = 1.9f;
    modifier.Configure(rescaled);
    modifier.Apply(target, 2.5f);
    const auto& r = modifier.Records(0)[1];
    const float t = 2.5f * rescaled.frequency + r.phase;
    EXPECT_EQ(target.meshes[0][1].position[1],
              r.y + rescaled.amplitude[1] * Noise(r.x * rescaled.scale, r.z * rescaled.scale, t));
}

// In a process whose noise tables are not built yet, preparing the first
// modifier builds them right after drawing its phases, as its first
// displacement did when displacement followed preparation at once: building
// reseeds the generator, so the next modifier's phases must not depend on
// when the first object is drawn.  Run in a fresh process (the tables are
// built once per process).
TEST(NoiseModifierDeathTest, PreparingTheFirstModifierBuildsTheTablesAfterItsPhases) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto prepareFirst = [] {
        FakeMeshes target;
        target.meshes = {{At(1, 2, 3), At(-4, 0.5f, 2)}};
        NoiseModifier modifier;
        modifier.Configure(Waterfall(false));
        crt::srand(42);
        modifier.Prepare(target);
        const int next = crt::rand();
        // Where building the tables leaves the generator.
        crt::srand(9);
        BuildNoiseTables();
        std::exit(crt::rand() == next ? 0 : 1);
    };
    EXPECT_EXIT(prepareFirst(), ::testing::ExitedWithCode(0), "");
}

TEST(NoiseModifier, ZeroAmplitudesKeepTheRestPositions) {
    FakeMeshes target;
    target.meshes = {{At(1, 2, 3), At(4, 5, 6)}};
    const auto rest = target.meshes;
    NoiseModifier modifier;
    auto settings = Waterfall(true);
    settings.amplitude[0] = settings.amplitude[1] = settings.amplitude[2] = 0.0f;
    modifier.Configure(settings);
    modifier.Apply(target, 10.0f);
    EXPECT_EQ(std::memcmp(rest[0].data(), target.meshes[0].data(), 2 * sizeof(Vertex)), 0);
}

TEST(NoiseModifier, DistanceFactorWeighsByDistanceFromTheOrigin) {
    FakeMeshes target;
    target.meshes = {{At(0, 0, 0), At(3, 4, 0), At(1.5f, 2, 0)}};
    NoiseModifier modifier;
    const auto settings = Waterfall(true);
    modifier.Configure(settings);
    modifier.Apply(target, 1.0f);
    const auto& records = modifier.Records(0);
    EXPECT_FLOAT_EQ(records[1].distance, 5.0f);
    EXPECT_FLOAT_EQ(records[1].weight, 1.0f);
    EXPECT_FLOAT_EQ(records[2].weight, 0.25f);

    const float* origin = target.meshes[0][0].position;
    EXPECT_EQ(origin[0], 0.0f);
    EXPECT_EQ(origin[1], 0.0f);
    EXPECT_EQ(origin[2], 0.0f);
    const float* distant = target.meshes[0][1].position;
    const float t = settings.frequency + records[1].phase;
    EXPECT_FLOAT_EQ(distant[0], 3 + settings.amplitude[0] * Noise(4 * settings.scale, 0, t));

    // A mesh with every vertex at the origin has nothing to weigh by.
    FakeMeshes still;
    still.meshes = {{At(0, 0, 0), At(0, 0, 0)}};
    NoiseModifier other;
    other.Configure(settings);
    other.Apply(still, 1.0f);
    EXPECT_EQ(other.Records(0)[0].weight, 0.0f);
    EXPECT_EQ(still.meshes[0][1].position[0], 0.0f);
}

TEST(NoiseModifier, OnlyASeedOrDistanceChangeDrawsNewPhases) {
    FakeMeshes target;
    target.meshes = {{At(1, 2, 3), At(3, 2, 1), At(2, 2, 2)}};
    NoiseModifier modifier;
    auto settings = Waterfall(false);
    modifier.Configure(settings);
    modifier.Apply(target, 0.0f);
    const auto phases = modifier.Records(0);

    settings.amplitude[1] = 9.0f;
    settings.frequency = 4.0f;
    modifier.Configure(settings);
    EXPECT_TRUE(modifier.IsInitialised());
    modifier.Apply(target, 0.0f);
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(modifier.Records(0)[i].phase, phases[i].phase);
    }

    settings.seed = 50.0f;
    modifier.Configure(settings);
    EXPECT_FALSE(modifier.IsInitialised());
    const int locksBefore = target.locks;
    modifier.Apply(target, 0.0f);
    // Rest positions are kept: only the per-frame lock happens.
    EXPECT_EQ(target.locks - locksBefore, 1);
    bool changed = false;
    for (size_t i = 0; i < phases.size(); ++i) {
        changed = changed || modifier.Records(0)[i].phase != phases[i].phase;
        EXPECT_FLOAT_EQ(modifier.Records(0)[i].x, phases[i].x);
    }
    EXPECT_TRUE(changed);
}

TEST(NoiseModifier, MeshWhoseLockFailsIsLeftAlone) {
    FakeMeshes target;
    target.meshes = {{At(1, 2, 3)}, {At(4, 5, 6)}};
    target.lockFails = {true, false};
    const auto rest = target.meshes;
    NoiseModifier modifier;
    modifier.Configure(Waterfall(false));
    modifier.Apply(target, 3.0f);
    EXPECT_TRUE(modifier.Records(0).empty());
    EXPECT_EQ(std::memcmp(&rest[0][0], &target.meshes[0][0], sizeof(Vertex)), 0);
    EXPECT_NE(std::memcmp(&rest[1][0], &target.meshes[1][0], sizeof(Vertex)), 0);
}

} // namespace
