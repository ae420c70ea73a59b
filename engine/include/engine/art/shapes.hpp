#pragma once
// What a sprite shape draws with: the per-sprite context, style reading and paint helpers. A shape is
// a function registered by name (engine::ShapeRegistry); it reads its own keys from the reader (so
// keys nobody read can be reported) and draws on the canvas. The canvas is rotated, the halo added
// and unread keys refused around it, so a shape only reads and draws.
#include <cstdint>

#include "engine/art/canvas.hpp"
#include "engine/art/desc_reader.hpp"

namespace engine::art {

constexpr Color rgb(uint32_t hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};

struct Style {
    Color fill, fill2;
    Color outline = kClear;
    float outlineWidth = 0;
};

struct ShapeContext {
    Canvas& cv;
    DescReader& r;
    float glowPad;  // room kept free around the shape for the halo

    // Reads fill, fill2 (defaulting to a darker fill unless given), outline and outlineWidth.
    Style style(Color defFill, const Color* defFill2 = nullptr, Color defOutline = kClear,
                float defOutlineWidth = 0);
    // Radius of the largest round shape that fits, less the halo and outline margins.
    float radius(const Style& st);
    float halfW(const Style& st);
    float halfH(const Style& st);
    uint32_t seed() { return static_cast<uint32_t>(r.integer("seed", 1, 0, 1000000)); }
};

inline auto flat(Color c) {
    return [c](Vec2, float) { return c; };
}
// A cartoon ball: light towards the top-left, `edge` at the far rim.
inline auto ball(Vec2 c, float r, Color centre, Color edge) {
    return [=](Vec2 p, float) {
        Vec2 q = (p - c) / r;
        float t = clamp01((q - Vec2{-0.35f, -0.4f}).length() / 1.45f);
        return mix(centre, edge, std::pow(t, 1.6f));
    };
}
inline auto vgrad(Color top, Color bottom, float y0, float y1) {
    return [=](Vec2 p, float) { return mix(top, bottom, clamp01((p.y - y0) / (y1 - y0))); };
}

// Outline first, then the fill. The outline is a band reaching one pixel under the fill (so no seam
// shows between them) rather than a grown copy of the shape, so that translucent fills stay clear.
template <class S, class P>
void part(Canvas& cv, const Box& b, S&& s, P&& paint, Color outline, float width) {
    if (width > 0 && outline.a > 0) {
        Box ob{b.x0 - width, b.y0 - width, b.x1 + width, b.y1 + width};
        cv.fillColor(ob, [&](Vec2 p) {
            float d = s(p);
            return std::max(d - width, -d - 1.0f);
        }, outline);
    }
    cv.fill(b, s, paint);
}

// The white specular glint of a ball of radius r.
void glint(Canvas& cv, Vec2 c, float r, float alpha = 0.7f);
// A disc badge drawn behind glyphs ("bg"); returns the radius left for the glyph.
float badge(ShapeContext& c, float R);
// A star polygon of `points` tips at radius R (inner points at R * inner), shaded from `centre` to `fill`.
void drawStarPoly(Canvas& cv, Vec2 c, float R, int points, float inner, Color fill, Color centre, Color outline,
                  float ow, float jitter = 0, uint32_t seed = 1, float rot = 0);

}  // namespace engine::art
