/*
 * Measures signed distances to a few shapes, negative inside, and keeps a float RGBA canvas that
 * can be given a glow and turned into 8-bit pixels. The canvas stores colour multiplied by alpha:
 * applyGlow adds colour already weighted by coverage, and toBitmap divides the alpha out again.
 * The glow grows from the alpha present when applyGlow is called, so it has to follow the drawing
 * it surrounds.
 */
#include "engine/art/canvas.hpp"

namespace engine::art {

namespace sdf {

float ellipse(Vec2 p, Vec2 c, Vec2 radii) {
    // Quadratic approximation of the distance; within a fraction of a pixel near the edge, which is
    // all anti-aliasing needs.
    Vec2 q = p - c;
    float k0 = Vec2{q.x / radii.x, q.y / radii.y}.length();
    float k1 = Vec2{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)}.length();
    // At the centre k0 and k1 are both 0 and the quotient below would be 0 / 0; the nearest edge
    // there is the smaller radius away.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
}

// Takes the closed outline v[0] to v[n - 1], with n at least 1 and no two neighbours equal, since
// an edge's squared length is a divisor. d stays squared until the end, which saves a root per
// edge.
float polygon(Vec2 p, const Vec2* v, int n) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * clamp01(dot(w, e) / dot(e, e));
        d = std::min(d, dot(b, b));
        // Flips the sign for each edge crossed by a horizontal ray from p. Pairing >= with <
        // counts a corner level with p for one of its edges, not both.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float arc(Vec2 p, Vec2 c, float radius, float halfThickness, float fromRad, float toRad) {
    Vec2 q = p - c;
    float mid = (fromRad + toRad) * 0.5f, half = std::abs(toRad - fromRad) * 0.5f;
    float a = std::atan2(q.y, q.x) - mid;
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    // Inside the angular span the distance is to the ring; outside it, to the nearer end point,
    // which gives round caps.
    if (std::abs(a) <= half) return std::abs(q.length() - radius) - halfThickness;
    Vec2 e1 = c + polar(radius, fromRad), e2 = c + polar(radius, toRad);
    return std::min((p - e1).length(), (p - e2).length()) - halfThickness;
}

// c is the middle of the height: y grows downwards on the canvas, so the tip is at c.y + size / 2.
// The abs folds the left half onto the right, and the result is scaled back by size at the end.
float heart(Vec2 p, Vec2 c, float size) {
    // Distance to the classic two-lobe heart, defined with y up and unit height.
    float x = std::abs(p.x - c.x) / size, y = (c.y + size * 0.5f - p.y) / size;
    auto dot2 = [](float a, float b) { return a * a + b * b; };
    float d;
    if (y + x > 1.0f) {
        d = std::sqrt(dot2(x - 0.25f, y - 0.75f)) - std::sqrt(2.0f) / 4.0f;
    } else {
        float m = 0.5f * std::max(x + y, 0.0f);
        d = std::sqrt(std::min(dot2(x, y - 1.0f), dot2(x - m, y - m))) * (x - y > 0 ? 1.0f : -1.0f);
    }
    return d * size;
}

}  // namespace sdf

Canvas::Canvas(int w, int h, float rotateDeg)
    : m_w(w), m_h(h), m_hw(w * 0.5f), m_hh(h * 0.5f), m_rotated(rotateDeg != 0.0f),
      m_px(static_cast<size_t>(w) * h * 4, 0.0f) {
    float rad = rotateDeg * kPi / 180.0f;
    m_cos = std::cos(rad);
    m_sin = std::sin(rad);
}

namespace {

// One pass of a running-sum box blur along rows (step 1) or columns (step = width).
void boxBlur(std::vector<float>& v, int count, int lines, int step, int lineStep, int radius) {
    std::vector<float> line(static_cast<size_t>(count));
    for (int l = 0; l < lines; ++l) {
        float* base = v.data() + static_cast<size_t>(l) * lineStep;
        // Works from a copy, because the sliding sum still needs old values that have been
        // overwritten in base.
        for (int i = 0; i < count; ++i) line[i] = base[static_cast<size_t>(i) * step];
        float sum = 0;
        float norm = 1.0f / static_cast<float>(2 * radius + 1);
        // Samples beyond the ends count as 0 but norm stays the same, so the blur fades at the
        // canvas border.
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < count) ? line[i] : 0.0f;
        for (int i = 0; i < count; ++i) {
            base[static_cast<size_t>(i) * step] = sum * norm;
            int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[out];
            if (in < count) sum += line[in];
        }
    }
}

}  // namespace

void Canvas::applyGlow(Color c, float radius) {
    std::vector<float> mask(static_cast<size_t>(m_w) * m_h);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = m_px[i * 4 + 3];
    // Three box passes approximate a gaussian whose reach is about `radius`.
    int r = std::max(1, static_cast<int>(std::lround(radius / 3.0f)));
    for (int pass = 0; pass < 3; ++pass) {
        // Blurring rows and then columns equals a square blur at far less cost; the second call
        // swaps counts and steps to walk down.
        boxBlur(mask, m_w, m_h, 1, m_w, r);
        boxBlur(mask, m_h, m_w, m_w, 1, r);
    }
    for (size_t i = 0; i < mask.size(); ++i) {
        // The gain makes up for what the blur thins out: a mask of about 0.56 or more already
        // glows at full strength.
        float g = clamp01(mask[i] * 1.8f) * c.a;
        float* d = &m_px[i * 4];
        // The glow goes beneath what is drawn, filling just the uncovered share. At alpha 0.75, g
        // 0.4 adds 0.1, and an opaque pixel stays unchanged.
        float k = 1 - d[3];
        d[0] += c.r * g * k;
        d[1] += c.g * g * k;
        d[2] += c.b * g * k;
        d[3] += g * k;
    }
}

Bitmap Canvas::toBitmap() const {
    Bitmap img;
    img.width = m_w;
    img.height = m_h;
    img.rgba.resize(static_cast<size_t>(m_w) * m_h * 4);
    for (size_t i = 0; i < static_cast<size_t>(m_w) * m_h; ++i) {
        const float* s = &m_px[i * 4];
        float a = clamp01(s[3]);
        uint8_t* d = &img.rgba[i * 4];
        if (a <= 0.0f) {
            d[0] = d[1] = d[2] = d[3] = 0;
            continue;
        }
        // Undoes the multiplication by alpha: a stored 0.4 at alpha 0.5 is 0.8, or 204. The
        // zero-alpha case above has to come first, as it would divide by 0.
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround(clamp01(s[k] / a) * 255.0f));
        d[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
    return img;
}

}  // namespace engine::art
