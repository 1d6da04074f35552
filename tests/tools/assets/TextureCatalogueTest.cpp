// The texture catalogue: sizes, determinism, real detail, alpha where it
// belongs, seamless tiling and the few layout promises the scene generator
// relies on.
#include "tools/imagegen/JpegWriter.h"
#include "tools/imagegen/Textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace imagegen;

namespace {

enum class Alpha {
    Opaque, // alpha 1 everywhere
    Soft,   // graded alpha with clear and dense parts
    Cutout, // a silhouette
};

struct Entry {
    const char* name;
    std::function<Image(int size, uint32_t seed)> make;
    Alpha alpha;
    bool tileU, tileV;
    float clearBelow = 0.1f; // alpha that counts as "see-through" for Soft
};

const std::vector<Entry>& Catalogue() {
    static const std::vector<Entry> entries = {
        {"WeatheredPlanks", WeatheredPlanks, Alpha::Opaque, true, true},
        {"WetWheelWood", WetWheelWood, Alpha::Opaque, true, true},
        {"BarrelStaves", BarrelStaves, Alpha::Opaque, true, false},
        {"MillDoor", MillDoor, Alpha::Opaque, false, false},
        {"MillWindow", MillWindow, Alpha::Opaque, false, false},
        {"StoneBlocks", StoneBlocks, Alpha::Opaque, true, true},
        {"Shingles", Shingles, Alpha::Opaque, true, true},
        {"RustedIron", RustedIron, Alpha::Opaque, true, true},
        {"Bark", Bark, Alpha::Opaque, true, true},
        {"MeadowGrass", MeadowGrass, Alpha::Opaque, true, true},
        {"PathSoil", PathSoil, Alpha::Opaque, true, true},
        {"PondBank", PondBank, Alpha::Opaque, true, true},
        {"PondBed", PondBed, Alpha::Opaque, false, false},
        {"BankRock", BankRock, Alpha::Opaque, true, true},
        {"WetRock", WetRock, Alpha::Opaque, true, true},
        {"LeafCluster", LeafCluster, Alpha::Cutout, false, false},
        {"LeafCanopy", LeafCanopy, Alpha::Cutout, false, false},
        {"ConiferBranch", ConiferBranch, Alpha::Cutout, false, false},
        {"GrassBlades", GrassBlades, Alpha::Cutout, false, false},
        {"Reeds", Reeds, Alpha::Cutout, false, false},
        {"DistantTreeLine",
         [](int s, uint32_t seed) { return DistantTreeLine(s, std::max(64, s / 2), seed); },
         Alpha::Cutout, true, false},
        {"Foam", Foam, Alpha::Soft, true, true},
        {"FallingWater", FallingWater, Alpha::Soft, true, true, 0.35f},
        {"WaterCaustics", WaterCaustics, Alpha::Soft, true, true},
        {"SkyGradient",
         [](int s, uint32_t seed) { return SkyGradient(s, std::max(64, s / 2), seed); },
         Alpha::Opaque, true, false},
        {"Clouds", Clouds, Alpha::Soft, true, true},
        {"SunDisc", [](int s, uint32_t) { return SunDisc(s); }, Alpha::Opaque, false, false},
    };
    return entries;
}

double MeanAbsStep(const Image& img, int x0, int y0, int x1, int y1) {
    const Rgba& a = img.At(x0, y0);
    const Rgba& b = img.At(x1, y1);
    return (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) +
            std::fabs(a.a - b.a)) /
           4.0;
}

// Mean step across the wrap (last column to first) and between neighbouring
// columns inside the picture; with `rows` the same for rows.
std::pair<double, double> SeamAndInterior(const Image& img, bool rows) {
    const int n = rows ? img.Height() : img.Width();
    const int m = rows ? img.Width() : img.Height();
    double seam = 0, inside = 0;
    for (int j = 0; j < m; ++j) {
        seam += rows ? MeanAbsStep(img, j, n - 1, j, 0) : MeanAbsStep(img, n - 1, j, 0, j);
        for (int i = 0; i + 1 < n; ++i)
            inside += rows ? MeanAbsStep(img, j, i, j, i + 1) : MeanAbsStep(img, i, j, i + 1, j);
    }
    return {seam / m, inside / (double(m) * (n - 1))};
}

bool SamePixels(const Image& a, const Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (size_t i = 0; i < a.Pixels().size(); ++i) {
        const Rgba& p = a.Pixels()[i];
        const Rgba& q = b.Pixels()[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
            return false;
    }
    return true;
}

TEST(TextureCatalogue, SizesAreCheckedAndKept) {
    for (const Entry& e : Catalogue()) {
        const Image img = e.make(64, 1);
        EXPECT_EQ(img.Width(), 64) << e.name;
        for (int bad : {32, 96, 1024})
            EXPECT_THROW(e.make(bad, 1), std::invalid_argument) << e.name << " at " << bad;
    }
    EXPECT_EQ(SkyGradient().Width(), 512);
    EXPECT_EQ(SkyGradient().Height(), 256);
    EXPECT_EQ(DistantTreeLine().Height(), 128);
}

TEST(TextureCatalogue, SameArgumentsSameBytesOtherSeedOtherPicture) {
    for (const Entry& e : Catalogue()) {
        const Image a = e.make(64, 5);
        EXPECT_TRUE(SamePixels(a, e.make(64, 5))) << e.name;
        EXPECT_EQ(EncodeJpeg(a), EncodeJpeg(e.make(64, 5))) << e.name;
        if (std::string(e.name) != "SunDisc") {
            EXPECT_FALSE(SamePixels(a, e.make(64, 6))) << e.name << " ignores its seed";
        }
    }
}

TEST(TextureCatalogue, PicturesHaveDetailAndAlphaWhereTheyShould) {
    for (const Entry& e : Catalogue()) {
        const Image img = e.make(256, 1);
        double sum = 0, sum2 = 0;
        int counted = 0, clear = 0, dense = 0;
        for (const Rgba& c : img.Pixels()) {
            clear += c.a < (e.alpha == Alpha::Soft ? e.clearBelow : 0.1f);
            dense += c.a > 0.9f;
            // Soft alpha carries much of the pattern: measure colour × alpha.
            if (e.alpha != Alpha::Soft && c.a < 0.5f)
                continue;
            const double l = e.alpha == Alpha::Soft ? Mean(c) * c.a : Mean(c);
            sum += l, sum2 += l * l, ++counted;
        }
        const double n = double(img.Pixels().size());
        ASSERT_GT(counted, 0) << e.name;
        const double spread =
            std::sqrt(std::max(0.0, sum2 / counted - (sum / counted) * (sum / counted)));
        EXPECT_GT(spread, 0.02) << e.name << " is nearly flat";
        if (e.alpha == Alpha::Opaque) {
            EXPECT_EQ(dense, int(n)) << e.name << " should be opaque";
        } else {
            EXPECT_GT(clear / n, 0.05) << e.name << " has no transparent parts";
            EXPECT_GT(dense / n, 0.05) << e.name << " has no opaque parts";
        }
        if (e.alpha == Alpha::Cutout) {
            // Cut-outs are hard: few texels between clear and dense.
            EXPECT_LT((n - clear - dense) / n, 0.12) << e.name;
        }
    }
}

TEST(TextureCatalogue, TileableTexturesShowNoSeam) {
    for (const Entry& e : Catalogue()) {
        const Image img = e.make(256, 1);
        for (bool rows : {false, true}) {
            if (!(rows ? e.tileV : e.tileU))
                continue;
            const auto [seam, inside] = SeamAndInterior(img, rows);
            EXPECT_LT(seam, 1.6 * inside + 0.004)
                << e.name << (rows ? " top/bottom" : " left/right");
        }
    }
}

TEST(TextureCatalogue, SmallerSizesShowTheSamePicture) {
    for (const Entry& e : Catalogue()) {
        Rgba mean[2];
        int k = 0;
        for (int size : {64, 256}) {
            const Image img = e.make(size, 1);
            Rgba s{0, 0, 0, 0};
            for (const Rgba& c : img.Pixels())
                s = {s.r + c.r * c.a, s.g + c.g * c.a, s.b + c.b * c.a, s.a + c.a};
            const float n = float(img.Pixels().size());
            mean[k++] = {s.r / n, s.g / n, s.b / n, s.a / n};
        }
        EXPECT_NEAR(mean[0].r, mean[1].r, 0.06) << e.name;
        EXPECT_NEAR(mean[0].g, mean[1].g, 0.06) << e.name;
        EXPECT_NEAR(mean[0].b, mean[1].b, 0.06) << e.name;
        // Thin blades cannot get thinner than a pixel at 64.
        EXPECT_NEAR(mean[0].a, mean[1].a, 0.12) << e.name;
    }
}

// Cards are used with clamp addressing: what touches the border smears.
TEST(TextureCatalogue, CardsKeepTheirBordersClear) {
    for (auto make : {+[] { return LeafCluster(); }, +[] { return LeafCanopy(); },
                      +[] { return ConiferBranch(); }}) {
        const Image img = make();
        const int n = img.Width();
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(img.At(i, 0).a, 0.5f);
            EXPECT_LT(img.At(i, n - 1).a, 0.5f);
            EXPECT_LT(img.At(0, i).a, 0.5f);
            EXPECT_LT(img.At(n - 1, i).a, 0.5f);
        }
    }
    // Grass and reeds grow from the bottom edge: it is mostly covered, the
    // top edge is clear.
    for (auto make : {+[] { return GrassBlades(); }, +[] { return Reeds(); }}) {
        const Image img = make();
        const int n = img.Width();
        int bottom = 0, top = 0;
        for (int x = 0; x < n; ++x) {
            bottom += img.At(x, n - 1).a > 0.5f;
            top += img.At(x, 0).a > 0.5f;
        }
        EXPECT_GT(bottom, n / 3);
        EXPECT_EQ(top, 0);
    }
    // The tree line is open sky at the top and solid forest at the bottom.
    const Image line = DistantTreeLine();
    for (int x = 0; x < line.Width(); ++x) {
        EXPECT_LT(line.At(x, 0).a, 0.5f);
        EXPECT_GT(line.At(x, line.Height() - 1).a, 0.9f);
    }
}

double MeanLuminance(const Image& img, int x0, int y0, int x1, int y1) {
    double s = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            s += Mean(img.At(x, y));
    return s / (double(x1 - x0) * (y1 - y0));
}

// Mean brightness step between neighbours across u and along v.
std::pair<double, double> Anisotropy(const Image& img) {
    double across = 0, along = 0;
    for (int y = 0; y + 1 < img.Height(); ++y)
        for (int x = 0; x + 1 < img.Width(); ++x) {
            const float l = Mean(img.At(x, y)) * img.At(x, y).a;
            across += std::fabs(l - Mean(img.At(x + 1, y)) * img.At(x + 1, y).a);
            along += std::fabs(l - Mean(img.At(x, y + 1)) * img.At(x, y + 1).a);
        }
    return {across, along};
}

TEST(TextureCatalogue, LayoutsTheSceneReliesOn) {
    // The pond bed darkens towards its deep middle.
    const Image bed = PondBed(256);
    EXPECT_LT(MeanLuminance(bed, 96, 96, 160, 160), 0.6 * MeanLuminance(bed, 0, 0, 256, 24));

    // The sky: deep blue at the zenith, pale at the horizon, warm in the west.
    const Image sky = SkyGradient();
    const Rgba zenith = sky.At(100, 0), horizon = sky.At(100, 255);
    EXPECT_GT(zenith.b - zenith.r, 0.3f);
    EXPECT_GT(Mean(horizon), Mean(zenith) + 0.2f);
    const Rgba west = sky.At(384, 230), east = sky.At(128, 230);
    EXPECT_GT(west.r - west.b, east.r - east.b + 0.2f);

    // The sun: a bright disc on black.
    const Image sun = SunDisc();
    EXPECT_GT(Mean(sun.At(64, 64)), 0.9f);
    EXPECT_LT(Mean(sun.At(1, 1)), 0.01f);
    EXPECT_LT(Mean(sun.At(126, 64)), 0.01f);

    // Clouds keep a light colour where they are clear, so colour and alpha
    // may scroll apart without dark fringes.
    float darkest = 1;
    const Image clouds = Clouds(128);
    for (const Rgba& c : clouds.Pixels())
        darkest = std::min(darkest, Mean(c));
    EXPECT_GT(darkest, 0.55f);

    // A gap leaves clear sky round its centre, also across the texture's
    // edge, and the clouds as they were well away from it.
    const CloudGap gap{0.95f, 0.5f, 0.12f, 0.2f};
    const Image plain = Clouds(128), gapped = CloudsWithGap(128, 25, gap);
    float inGap = 0, farChange = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float du = std::fabs((x + 0.5f) / 128 - gap.u), wrapped = std::min(du, 1 - du);
            const float r = std::hypot(wrapped / gap.ru, ((y + 0.5f) / 128 - gap.v) / gap.rv);
            if (r < 0.2f)
                inGap = std::max(inGap, gapped.At(x, y).a);
            if (r > 1.6f) // beyond the most ragged edge
                farChange = std::max(farChange, std::fabs(gapped.At(x, y).a - plain.At(x, y).a));
        }
    EXPECT_LT(inGap, 0.02f);
    EXPECT_EQ(farChange, 0.0f);

    // The mist veil jitters by a metre: it must stay faint, vanish at every
    // edge so that no card shows its outline, and gather near the water.
    const Image mist = WaterMist(128);
    float densest = 0, rim = 0;
    double upper = 0, lower = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float a = mist.At(x, y).a;
            densest = std::max(densest, a);
            if (x == 0 || y == 0 || x == 127 || y == 127)
                rim = std::max(rim, a);
            (y < 64 ? upper : lower) += a;
        }
    EXPECT_GT(densest, 0.15f);
    EXPECT_LT(densest, 0.4f);
    EXPECT_LT(rim, 0.01f);
    EXPECT_GT(lower, 2 * upper);

    // Falling water streaks and bark furrows run along v.
    for (const Image& img : {FallingWater(), Bark()}) {
        const auto [across, along] = Anisotropy(img);
        EXPECT_GT(across, 1.5 * along);
    }
}

} // namespace
