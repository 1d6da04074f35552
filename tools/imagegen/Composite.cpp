/*
 * Per-pixel blend modes and whole-image conversions on float RGBA pictures. BlendPixel does the
 * per-pixel work and Composite applies it over a clipped rectangle; ColorKeyed, AlphaAsGrey and
 * Premultiplied each return a new opaque picture of the same size, and CoolForWarmAmbient scales
 * colours in place.
 */
#include "tools/imagegen/Composite.h"

#include <algorithm>

namespace imagegen {

Rgba BlendPixel(const Rgba& dst, Rgba src, float coverage, Blend mode) {
    // Coverage scales src alpha first, so a coverage of 0.5 on an opaque src behaves like a
    // half-transparent one.
    const float a = Clamp01(src.a * coverage);
    switch (mode) {
    case Blend::Over: {
        // Standard "over" alpha: src 0.5 on opaque dst gives 1; src 0.5 on transparent dst gives
        // 0.5.
        const float outA = a + dst.a * (1.0f - a);
        // Both transparent: colour is kept from dst, alpha stays 0.
        if (outA <= 0.0f)
            return {dst.r, dst.g, dst.b, 0.0f};
        // Colour weighted by coverage so a transparent dst keeps no influence.
        const float wd = dst.a * (1.0f - a) / outA;
        // With dst.a = 0 the weights are ws = 1 and wd = 0, so the result takes src colour
        // exactly.
        const float ws = a / outA;
        return {src.r * ws + dst.r * wd, src.g * ws + dst.g * wd, src.b * ws + dst.b * wd, outA};
    }
    case Blend::Add:
        // Colours are not clamped here and can exceed 1 where bright sources add up.
        return {dst.r + src.r * a, dst.g + src.g * a, dst.b + src.b * a, dst.a};
    case Blend::Multiply:
        // At a = 1 this is dst × src; at a = 0 dst is unchanged.
        return {dst.r * (1.0f + (src.r - 1.0f) * a), dst.g * (1.0f + (src.g - 1.0f) * a),
                dst.b * (1.0f + (src.b - 1.0f) * a), dst.a};
    case Blend::Screen: {
        auto screen = [a](float d, float s) {
            // Linear mix between dst and the screen result by a; white src at a = 1 gives white.
            return d + (1.0f - (1.0f - d) * (1.0f - s) - d) * a;
        };
        return {screen(dst.r, src.r), screen(dst.g, src.g), screen(dst.b, src.b), dst.a};
    }
    case Blend::Alpha:
        // Keeps whichever alpha is larger, with its colour; a tie keeps dst.
        if (a > dst.a)
            return {src.r, src.g, src.b, a};
        return dst;
    }
    return dst;
}

// Src pixel (px − x, py − y) lands on dst (px, py); the bounds below clip to dst, so negative x or
// y skip src's first columns or rows.
void Composite(Image& dst, const Image& src, int x, int y, Blend mode) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.Width(), x + src.Width());
    const int y1 = std::min(dst.Height(), y + src.Height());
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            dst.At(px, py) = BlendPixel(dst.At(px, py), src.At(px - x, py - y), 1.0f, mode);
}

Image ColorKeyed(const Image& image, float floor) {
    Image out(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& c = image.At(x, y);
            Rgba o{0, 0, 0, 1};
            // Texels at or above alpha 0.5 become opaque with clamped colour; the others stay
            // opaque black from the initial value.
            if (c.a >= 0.5f) {
                o = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f};
                const float mean = Mean(o);
                // With the default floor 40/255 ≈ 0.157, a texel (0.10, 0.20, 0.05) has mean 0.117
                // and gets 0.04 added to each channel.
                if (mean < floor) {
                    // Lift towards the floor by adding grey, keeping the hue.
                    const float add = floor - mean;
                    o = {o.r + add, o.g + add, o.b + add, 1.0f};
                }
            }
            out.At(x, y) = o;
        }
    }
    return out;
}

Image AlphaAsGrey(const Image& image) {
    Image out(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const float a = Clamp01(image.At(x, y).a);
            out.At(x, y) = {a, a, a, 1.0f};
        }
    return out;
}

Image Premultiplied(const Image& image) {
    Image out(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& c = image.At(x, y);
            const float a = Clamp01(c.a);
            out.At(x, y) = {c.r * a, c.g * a, c.b * a, 1.0f};
        }
    return out;
}

void CoolForWarmAmbient(Image& image) {
    // Half of the ambient tint's correction, in ratio terms, renormalised to
    // keep the overall brightness: (1, 0.85, 0.65)^-0.5 / 1.1.
    constexpr float kR = 0.909f, kG = 0.986f, kB = 1.128f;
    // Each channel is clamped to [0, 1] after scaling, so blue above about 0.887 saturates.
    for (Rgba& c : image.Pixels()) {
        c.r = Clamp01(c.r * kR);
        c.g = Clamp01(c.g * kG);
        c.b = Clamp01(c.b * kB);
    }
}

} // namespace imagegen
