#pragma once
// The drawing surface of the sprite rasteriser: a float, premultiplied RGBA buffer in "shape space"
// (pixel units, origin at the canvas centre, y down), plus the distance functions and colour
// helpers the shapes are built from. Shapes of the engine and of a game draw with these.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/render.hpp"

namespace engine::art {

inline constexpr float kPi = 3.14159265358979f;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline Vec2 rotated(Vec2 p, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
inline Vec2 polar(float r, float rad) { return {r * std::cos(rad), r * std::sin(rad)}; }

inline Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color lighten(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Color darken(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color fade(Color c, float k) { return {c.r, c.g, c.b, c.a * k}; }
inline constexpr Color kClear{0, 0, 0, 0};

// Exact (or near-exact) signed distances in pixels; negative inside.
namespace sdf {
inline float circle(Vec2 p, Vec2 c, float r) { return (p - c).length() - r; }
inline float box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
    float qx = std::abs(p.x - c.x) - half.x + radius, qy = std::abs(p.y - c.y) - half.y + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f));
    return (pa - ba * h).length() - r;
}
float ellipse(Vec2 p, Vec2 c, Vec2 radii);
float polygon(Vec2 p, const Vec2* v, int n);
inline float polygon(Vec2 p, const std::vector<Vec2>& v) { return polygon(p, v.data(), static_cast<int>(v.size())); }
// Arc of a circle with round caps; angles in radians, y down (so positive turns clockwise).
float arc(Vec2 p, Vec2 c, float radius, float halfThickness, float fromRad, float toRad);
// Heart centred near `c`, tip at c.y + size / 2, lobes reaching c.y - 0.6 size, width 1.2 size.
float heart(Vec2 p, Vec2 c, float size);
}  // namespace sdf

// A region of shape space to visit; everything outside it is left untouched.
struct Box {
    float x0, y0, x1, y1;
    static Box around(Vec2 c, float rx, float ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
    static Box around(Vec2 c, float r) { return around(c, r, r); }
};

class Canvas final {
public:
    Canvas(int w, int h, float rotateDeg);
    float halfW() const { return m_hw; }
    float halfH() const { return m_hh; }
    Box all() const { return {-m_hw, -m_hh, m_hw, m_hh}; }

    // Composites f(p) (straight colour, alpha including coverage) over the canvas inside `box`.
    template <class F>
    void field(const Box& box, F&& f) {
        int x0 = 0, y0 = 0, x1 = m_w, y1 = m_h;
        if (!m_rotated) {
            x0 = std::max(0, static_cast<int>(std::floor(box.x0 + m_hw)) - 1);
            y0 = std::max(0, static_cast<int>(std::floor(box.y0 + m_hh)) - 1);
            x1 = std::min(m_w, static_cast<int>(std::ceil(box.x1 + m_hw)) + 1);
            y1 = std::min(m_h, static_cast<int>(std::ceil(box.y1 + m_hh)) + 1);
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Vec2 p{x + 0.5f - m_hw, y + 0.5f - m_hh};
                if (m_rotated) p = {m_cos * p.x + m_sin * p.y, -m_sin * p.x + m_cos * p.y};
                Color c = f(p);
                if (c.a <= 0.0f) continue;
                blend(x, y, c);
            }
        }
    }
    // Fills where sdf < 0 with paint(p, distance), anti-aliased.
    template <class S, class P>
    void fill(const Box& box, S&& sdfFn, P&& paint) {
        field(box, [&](Vec2 p) {
            float d = sdfFn(p);
            float cov = clamp01(0.5f - d);
            if (cov <= 0) return kClear;
            Color c = paint(p, d);
            c.a *= cov;
            return c;
        });
    }
    template <class S>
    void fillColor(const Box& box, S&& sdfFn, Color c) {
        fill(box, sdfFn, [c](Vec2, float) { return c; });
    }
    // A halo that fades to nothing `radius` pixels outside the shape.
    template <class S>
    void glow(const Box& box, S&& sdfFn, Color c, float radius) {
        Box b{box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius};
        field(b, [&](Vec2 p) {
            float d = sdfFn(p);
            float t = d <= 0 ? 0.0f : d / radius;
            if (t >= 1) return kClear;
            float k = (1 - t) * (1 - t);
            return fade(c, k * k * 0.7f + k * 0.3f);
        });
    }
    // Puts a blurred, tinted copy of everything drawn so far behind it: a halo for any shape.
    void applyGlow(Color c, float radius);
    Bitmap toBitmap() const;

private:
    void blend(int x, int y, Color c) {
        float* d = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
        float a = std::min(c.a, 1.0f), k = 1 - a;
        d[0] = c.r * a + d[0] * k;
        d[1] = c.g * a + d[1] * k;
        d[2] = c.b * a + d[2] * k;
        d[3] = a + d[3] * k;
    }

    int m_w, m_h;
    float m_hw, m_hh;
    bool m_rotated;
    float m_cos = 1, m_sin = 0;
    std::vector<float> m_px;  // premultiplied while drawing; converted to straight on output
};

// Small deterministic generator so that "seed" gives the same art everywhere.
class Rng final {
public:
    explicit Rng(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    float next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state & 0xffffff) / static_cast<float>(0x1000000);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t m_state;
};

}  // namespace engine::art
