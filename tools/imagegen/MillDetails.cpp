// The mill house's door and windows.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Planks.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

namespace {

// Sets up four boards with no butt joints: maxJoints 0 makes MakeBoards give each board a single
// piece. Weathering is light, and knots are rarer than the default 0.7. MillWindow reuses this
// style for its frame, so door and window are the same timber.
PlankStyle DoorStyle() {
    PlankStyle style;
    style.boards = 4;
    style.maxJoints = 0;
    style.colorA = Rgb8(104, 80, 58);
    style.colorB = Rgb8(126, 100, 74);
    style.weathered = Rgb8(128, 122, 112);
    style.weathering = 0.35f;
    style.knotChance = 0.4f;
    style.nails = false;
    return style;
}

} // namespace

// Layers are painted per pixel in a fixed order, each over the last: batten shadows, battens and
// brace, hinge straps with bolts, then the ring handle's shadow, ring and mount.
// CoolForWarmAmbient is applied at the end.
Image MillDoor(int size, uint32_t seed) {
    CheckTextureSize(size);
    const PlankStyle style = DoorStyle();
    Image door = Planks(size, size, seed, style);
    // Battens and brace take their grain from boards turned sideways.
    const Image battens = Planks(size, size, seed + 1, style);
    const Image iron = RustedIron(std::max(64, size / 2), seed + 2);
    const float s = float(size);
    // Half the thickness of each batten and of the brace: 12.8 pixels at size 256.
    const float half = 0.05f * s;
    // The brace runs from bottom left to top right, joining the lower batten (y 0.82) to the upper
    // one (y 0.18).
    const Vec2 a{0.14f * s, 0.82f * s}, b{0.86f * s, 0.18f * s};

    // Signed distance to the union of the two horizontal battens and the diagonal brace, negative
    // inside.
    auto battenShade = [&](Vec2 p) -> float {
        float d = 1e9f;
        d = std::min(d, std::fabs(p.y - 0.18f * s) - half);
        d = std::min(d, std::fabs(p.y - 0.82f * s) - half);
        d = std::min(d, TaperedSegmentDistance(p, a, b, half * 0.9f, half * 0.9f));
        return d;
    };
    door.ForEach([&](int, int, float u, float v, Rgba& c) {
        const Vec2 p{u * s, v * s};
        const float d = battenShade(p);
        // The same shape, offset down and right by (2.5, 3.5) pixels at size 256, gives the drop
        // shadow. It is darkened before the battens are painted, so each batten covers its own
        // shadow.
        const float shadow = battenShade(p - Vec2{2.5f * s / 256, 3.5f * s / 256});
        c = Scale(c, 1.0f - 0.45f * Coverage(shadow, 3.0f * s / 256));
        const float inside = Coverage(d);
        if (inside > 0) {
            const Rgba wood =
                Scale(battens.Sample(v, u), 1.08f - 0.25f * SmoothStep(-half, 0.0f, d));
            c = Lerp(c, wood, inside);
        }
        // Strap hinges on the left at the battens, ring handle on the right.
        for (float hy : {0.18f, 0.82f}) {
            // The strap starts at x = -4 so its rounded end lies off the picture. It tapers from
            // 0.022s to 0.014s at 0.42s.
            const float strap = TaperedSegmentDistance(p, {-4.0f, hy * s}, {0.42f * s, hy * s},
                                                       0.022f * s, 0.014f * s);
            const float k = Coverage(strap);
            if (k > 0)
                c = Lerp(c,
                         Scale(iron.Sample(u, v * 0.5f),
                               0.9f - 0.3f * SmoothStep(-0.02f * s, 0.0f, strap)),
                         k);
            const float bolt = DiscDistance(p, {0.38f * s, hy * s}, 0.008f * s);
            c = Lerp(c, Rgb8(40, 36, 34), Coverage(bolt));
        }
        const float ring = RingDistance(p, {0.8f * s, 0.56f * s}, 0.04f * s, 0.007f * s);
        // Darkens a band just outside the ring before the ring is drawn, giving it a soft shadow.
        c = Scale(c, 1.0f - 0.4f * Coverage(ring - 0.006f * s, 3.0f));
        c = Lerp(c, Rgb8(48, 42, 38), Coverage(ring));
        // The ring's centre (0.56s) minus its radius (0.04s) is 0.52s, so this disc at 0.515s sits
        // on top of the ring as its mount.
        c = Lerp(c, Rgb8(36, 32, 30),
                 Coverage(DiscDistance(p, {0.8f * s, 0.515f * s}, 0.012f * s)));
    });
    CoolForWarmAmbient(door);
    return door;
}

Image MillWindow(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image frame = Planks(size, size, seed, DoorStyle());
    const float s = float(size);
    const float border = 0.12f * s;
    const float mullion = 0.035f * s;
    frame.ForEach([&](int, int, float u, float v, Rgba& c) {
        const Vec2 p{u * s, v * s};
        // Distance into the glass of the nearest pane (negative in the frame).
        const float gx =
            std::min({p.x - border, s - border - p.x, std::fabs(p.x - s * 0.5f) - mullion});
        const float gy =
            std::min({p.y - border, s - border - p.y, std::fabs(p.y - s * 0.5f) - mullion});
        // Positive only inside one of the four panes.
        const float inGlass = std::min(gx, gy);
        if (inGlass <= 0) {
            // Frame: bevel darkening towards the glass.
            c = Scale(c, 0.8f + 0.2f * SmoothStep(0.0f, 0.04f * s, -inGlass));
            return;
        }
        // The pane index is 0 to 3: add 1 for the right column and 2 for the lower row.
        const int pane = (p.x > s * 0.5f) + 2 * (p.y > s * 0.5f);
        // py runs from 0 to 1 down each half of the picture, so each pane row fades from grey-blue
        // to near black.
        const float py = std::fmod(v * 2.0f, 1.0f);
        Rgba glass = Lerp(Rgb8(112, 132, 146), Rgb8(26, 30, 34), SmoothStep(0.0f, 0.8f, py));
        // A diagonal highlight streak, shifted by 0.13 per pane so the four panes differ.
        const float streak =
            std::fabs(std::fmod(u * 2.0f + py * 0.8f + pane * 0.13f, 1.0f) - 0.45f);
        glass = Lerp(glass, Rgb8(170, 182, 190), 0.35f * (1.0f - SmoothStep(0.03f, 0.09f, streak)));
        glass = Scale(glass, 0.9f + 0.15f * Fbm(u, v, {4, 4, 3, 0.5f, seed + 3}));
        // Shadow of the frame on the glass and a thin dark putty line.
        glass = Scale(glass, 0.55f + 0.45f * SmoothStep(0.0f, 0.05f * s, inGlass));
        // Only the first 0.5 to 1.5·s/128 pixels of glass blend from the putty colour, leaving a
        // thin dark line against the frame.
        c = Lerp(Rgb8(30, 26, 22), glass, SmoothStep(0.5f, 1.5f * s / 128, inGlass));
    });
    CoolForWarmAmbient(frame);
    return frame;
}

} // namespace imagegen
