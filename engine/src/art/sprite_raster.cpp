/*
 * Turns a JSON description into a bitmap by running one registered draw function on a canvas.
 * rasterizeSprite reads the common keys, finds the function by name, and hands it a ShapeContext
 * that ties together the canvas, the reader and the margin kept for the glow. A draw function
 * takes its style from that context first, because the room left for the shape depends on the
 * outline width, and then paints distance functions in pixels about the centre, with y growing
 * downwards. Errors collect in the shared reader, which is checked before drawing and again after
 * it, since a shape reads its own keys only while it draws.
 */
#include "art/sprite_raster.hpp"

#include <string_view>
#include <utility>

#include "engine/art/shapes.hpp"
#include "engine/registry.hpp"

namespace engine::art {

Style ShapeContext::style(Color defFill, const Color* defFill2, Color defOutline, float defOutlineWidth) {
    Style st;
    st.fill = r.color("fill", defFill);
    // Without a default from the caller, the second colour is derived from the fill just read, so
    // a description that sets only "fill" still gets a matching pair.
    st.fill2 = r.color("fill2", defFill2 ? *defFill2 : darken(st.fill, 0.35f));
    st.outline = r.color("outline", defOutline);
    float defWidth = defOutlineWidth;
    // Naming an outline colour is enough to get an outline on a shape that has none by default: 5%
    // of the shorter half size, but at least 1.5 px. A 64x64 sprite gets 32 * 0.05 = 1.6 px.
    if (r.has("outline") && defWidth <= 0) defWidth = std::max(1.5f, std::min(cv.halfW(), cv.halfH()) * 0.05f);
    st.outlineWidth = static_cast<float>(r.number("outlineWidth", defWidth, 0, 64));
    // An invisible outline must not take room, as halfW and halfH subtract this width.
    if (st.outline.a <= 0) st.outlineWidth = 0;
    return st;
}

// The last half pixel leaves room for the anti-aliased rim, whose coverage reaches 0 half a pixel
// outside the edge. With a width of 64, a glow of 8 and an outline of 2, the shape gets 32 - 8 - 2
// - 0.5 = 21.5.
float ShapeContext::halfW(const Style& st) { return cv.halfW() - glowPad - st.outlineWidth - 0.5f; }
float ShapeContext::halfH(const Style& st) { return cv.halfH() - glowPad - st.outlineWidth - 0.5f; }

float ShapeContext::radius(const Style& st) {
    float R = std::min(halfW(st), halfH(st));
    if (R < 1.0f) {
        r.fail("'glowRadius'/'outlineWidth' leave no room for the shape in a " +
               std::to_string(static_cast<int>(cv.halfW() * 2)) + "x" +
               std::to_string(static_cast<int>(cv.halfH() * 2)) + " sprite");
        // The failure is already noted; a radius of 1 keeps the callers' divisions by it finite
        // while they finish drawing.
        return 1.0f;
    }
    return R;
}

void glint(Canvas& cv, Vec2 c, float r, float alpha) {
    // Negative offsets lie up and to the left, so the light seems to come from there. The boxes
    // here are a little larger than the marks they hold, to leave space for soft edges.
    Vec2 gc = c + Vec2{-0.38f * r, -0.42f * r};
    cv.fillColor(
        Box::around(gc, r * 0.3f),
        [=](Vec2 p) { return sdf::ellipse(rotated(p - gc, kPi / 4), {0, 0}, {r * 0.24f, r * 0.12f}); },
        withAlpha(kWhite, alpha));
    Vec2 dc = c + Vec2{-0.05f * r, -0.62f * r};
    cv.fillColor(Box::around(dc, r * 0.08f), [=](Vec2 p) { return sdf::circle(p, dc, r * 0.055f); },
                 withAlpha(kWhite, alpha * 0.8f));
}

float badge(ShapeContext& c, float R) {
    Color bg = c.r.color("bg", kClear);
    // With no visible background nothing is drawn and the caller keeps the whole radius. Otherwise
    // the disc is shrunk by the rim width so that the rim ends at R, and the caller gets 60% for
    // its glyph: R = 20 gives a 1.5 px rim and returns 12.
    if (bg.a <= 0) return R;
    Color rim = c.r.color("bgOutline", darken(bg, 0.45f));
    float w = std::max(1.5f, R * 0.07f);
    part(c.cv, Box::around({0, 0}, R), [=](Vec2 p) { return sdf::circle(p, {0, 0}, R - w); },
         ball({0, 0}, R, lighten(bg, 0.25f), darken(bg, 0.25f)), rim, w);
    return R * 0.6f;
}

// ---- basic shapes ---------------------------------------------------------------------------------

namespace {

// A round body with optional ball shading and a radial soft edge; shared by circle and ellipse.
void roundBody(ShapeContext& c, bool isCircle) {
    Style st = c.style(kWhite, nullptr);
    bool hasFill2 = c.r.has("fill2");
    bool shade = c.r.flag("shade", false);
    float soft = static_cast<float>(c.r.number("soft", 0, 0, 1));
    float rx = c.halfW(st), ry = c.halfH(st);
    if (isCircle) rx = ry = c.radius(st);
    // Guards the divisions by rx and ry in the paint function. Only an ellipse can stop here,
    // because radius() returns at least 1 for a circle.
    if (rx < 0.5f || ry < 0.5f) return;
    // The second colour counts only if the description names it. Using the darkened default from
    // style() would put a gradient on a plain circle.
    Color centre = st.fill, edge = hasFill2 ? st.fill2 : st.fill;
    if (shade && !hasFill2) edge = darken(st.fill, 0.4f);
    auto body = [=](Vec2 p) { return sdf::ellipse(p, {0, 0}, {rx, ry}); };
    auto paint = [=](Vec2 p, float) {
        Vec2 q{p.x / rx, p.y / ry};
        // Shading measures from a point up and to the left, in units of the radii. The far rim is
        // about 1.53 from that point, so dividing by 1.45 reaches the full edge colour just before
        // the lower right rim.
        float t = shade ? clamp01((q - Vec2{-0.35f, -0.4f}).length() / 1.45f) : clamp01(q.length());
        Color col = mix(centre, edge, shade ? std::pow(t, 1.6f) : t);
        if (soft > 0) {
            float k = clamp01(1 - q.length());
            // At soft = 1 the alpha falls with the square of the distance left to the rim and ends
            // at 0. At soft = 0.5, halfway out, it is 0.5 + 0.5 * 0.25 = 0.625 of the fill's.
            col.a *= (1 - soft) + soft * k * k;
        }
        return col;
    };
    part(c.cv, Box::around({0, 0}, rx, ry), body, paint, st.outline, st.outlineWidth);
    if (shade) glint(c.cv, {0, 0}, std::min(rx, ry), 0.65f);
}

void drawCircle(ShapeContext& c) { roundBody(c, true); }
void drawEllipse(ShapeContext& c) { roundBody(c, false); }

void drawRing(ShapeContext& c) {
    Style st = c.style(kWhite);
    bool hasFill2 = c.r.has("fill2");
    float R = c.radius(st);
    float t = static_cast<float>(c.r.number("thickness", 0.2, 0.01, 1)) * R;
    float soft = static_cast<float>(c.r.number("soft", 0, 0, 1));
    // The band is described by its middle line: a point is inside when it lies within t / 2 of it.
    // R = 20 with a thickness of 0.2 gives t = 4 and mid = 18, a band from 16 to 20.
    float mid = R - t / 2;
    auto s = [=](Vec2 p) { return std::abs(p.length() - mid) - t / 2; };
    Color a = st.fill, b = hasFill2 ? st.fill2 : st.fill;
    part(c.cv, c.cv.all(), s, [=](Vec2 p, float) {
        float u = (p.length() - (R - t)) / t;  // 0 inner edge, 1 outer edge
        Color col = mix(b, a, clamp01(u));
        // The fade is 0 on the middle line and strongest at both edges, so a soft ring loses its
        // inner and outer borders alike.
        if (soft > 0) col.a *= 1 - soft * std::pow(std::abs(u * 2 - 1), 1.5f);
        return col;
    }, st.outline, st.outlineWidth);
}

void roundedRect(ShapeContext& c, bool pillEnds) {
    Style st = c.style(kWhite, nullptr);
    bool hasFill2 = c.r.has("fill2");
    float hx = c.halfW(st), hy = c.halfH(st);
    float rad = static_cast<float>(c.r.number("radius", pillEnds ? std::min(hx, hy) : 0, 0, 512));
    // A corner radius cannot exceed the shorter half size; a larger request ends as fully round
    // ends.
    rad = std::min(rad, std::min(hx, hy));
    bool gloss = c.r.flag("gloss", false);
    Color top = st.fill, bottom = hasFill2 ? st.fill2 : st.fill;
    auto s = [=](Vec2 p) { return sdf::box(p, {0, 0}, {hx, hy}, rad); };
    part(c.cv, Box::around({0, 0}, hx, hy), s, vgrad(top, bottom, -hy, hy), st.outline, st.outlineWidth);
    if (gloss) {
        float inset = std::max(1.0f, std::min(hx, hy) * 0.12f);
        float gh = hy * 0.42f;
        // The gloss starts `inset` below the top edge and fades to nothing at its lower end. With
        // hy = 20 and hx no smaller, inset is 2.4 and gh 8.4, so it spans y from -17.6 to -0.8,
        // just above the middle. Its corner radius is reduced by the inset to follow the outer
        // corner.
        Vec2 gc{0, -hy + inset + gh};
        float gr = std::max(0.0f, std::min(rad - inset, gh));
        c.cv.fill(Box::around(gc, hx, gh), [=](Vec2 p) { return sdf::box(p, gc, {hx - inset, gh}, gr); },
                  [=](Vec2 p, float) { return withAlpha(kWhite, 0.35f * (1 - clamp01((p.y - (gc.y - gh)) / (2 * gh)))); });
    }
}

void drawRect(ShapeContext& c) { roundedRect(c, false); }
void drawBar(ShapeContext& c) { roundedRect(c, true); }

}  // namespace

void drawStarPoly(Canvas& cv, Vec2 c, float R, int points, float inner, Color fill, Color centre, Color outline,
                  float ow, float jitter, uint32_t seed, float rot) {
    std::vector<Vec2> v;
    // Tips and notches alternate from the top, so five points make ten corners 36 degrees apart.
    // The generator is called twice per corner even when jitter is 0, so a change of jitter scales
    // the same irregularities instead of making new ones.
    Rng rng(seed);
    for (int i = 0; i < points * 2; ++i) {
        bool tip = i % 2 == 0;
        float rr = tip ? R * (1 - jitter * 0.5f * rng.next()) : R * inner * (1 - jitter * 0.3f * rng.next());
        float a = -kPi / 2 + rot + static_cast<float>(i) * kPi / static_cast<float>(points) +
                  jitter * (rng.next() - 0.5f) * kPi / static_cast<float>(points) * 0.6f;
        v.push_back(c + polar(rr, a));
    }
    part(cv, Box::around(c, R), [&](Vec2 p) { return sdf::polygon(p, v); },
         [=](Vec2 p, float) { return mix(centre, fill, clamp01((p - c).length() / R)); }, outline, ow);
}

namespace {

void drawStar(ShapeContext& c) {
    Style st = c.style(rgb(0xffd34d));
    bool hasFill2 = c.r.has("fill2");
    int points = c.r.integer("points", 5, 2, 64);
    float inner = static_cast<float>(c.r.number("inner", 0.5, 0.05, 1));
    float jitter = static_cast<float>(c.r.number("jitter", 0, 0, 1));
    uint32_t seed = c.seed();
    bool shine = c.r.flag("shade", false);
    float R = c.radius(st);
    // A five-pointed star reaches R above its centre but only about 0.81 R below it, so it is
    // moved down to look centred.
    drawStarPoly(c.cv, {0, R * (points == 5 ? 0.08f : 0.0f)}, R, points, inner, st.fill,
                 hasFill2 ? st.fill2 : lighten(st.fill, 0.3f), st.outline, st.outlineWidth, jitter, seed);
    if (shine) glint(c.cv, {0, 0}, R * 0.7f, 0.6f);
}

// Angles are turns from "up", clockwise on screen because y grows downwards. "up" and anything
// unlisted give 0.
float dirAngle(const std::string& dir) {
    if (dir == "right") return kPi / 2;
    if (dir == "down") return kPi;
    if (dir == "left") return -kPi / 2;
    return 0;
}

void drawTriangle(ShapeContext& c) {
    Style st = c.style(kWhite);
    float a = dirAngle(c.r.choice("dir", "up", {"up", "down", "left", "right"}));
    float rad = static_cast<float>(c.r.number("radius", 0, 0, 256));
    // The exact comparison holds because dirAngle returns these same expressions. A sideways
    // triangle swaps the half sizes, so that it fills the canvas after the turn.
    bool sideways = a == kPi / 2 || a == -kPi / 2;
    float hx = sideways ? c.halfH(st) : c.halfW(st), hy = sideways ? c.halfW(st) : c.halfH(st);
    // Pointing up in its own frame; the frame turns to the requested direction.
    std::vector<Vec2> v{{0, -hy + rad}, {hx - rad, hy - rad}, {-hx + rad, hy - rad}};
    // Points are turned back into the triangle's own frame instead of turning the corners. The
    // corners were pulled in by `rad`, and subtracting it from the distance grows the shape out
    // again with rounded corners.
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::polygon(rotated(p, -a), v) - rad; },
         [=](Vec2 p, float) { return mix(lighten(st.fill, 0.15f), st.fill, clamp01(rotated(p, -a).y / hy * 0.5f + 0.5f)); },
         st.outline, st.outlineWidth);
}

void drawArrow(ShapeContext& c) {
    Style st = c.style(kWhite);
    // This arrow points right in its own frame, so a quarter turn comes off the angle measured
    // from "up": "right" becomes 0 and "up" becomes -90 degrees.
    float a = dirAngle(c.r.choice("dir", "right", {"up", "down", "left", "right"})) - kPi / 2;
    bool vertical = std::abs(std::sin(a)) > 0.5f;
    float hx = vertical ? c.halfH(st) : c.halfW(st), hy = vertical ? c.halfW(st) : c.halfH(st);
    // Pointing right in its own frame.
    float shaft = hy * 0.38f;
    std::vector<Vec2> v{{hx, 0}, {hx * 0.05f, -hy}, {hx * 0.05f, -shaft}, {-hx, -shaft},
                        {-hx, shaft}, {hx * 0.05f, shaft}, {hx * 0.05f, hy}};
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::polygon(rotated(p, -a), v); }, flat(st.fill), st.outline,
         st.outlineWidth);
}

void drawShockwave(ShapeContext& c) {
    Style st = c.style(rgb(0xbfefff, 0.9f));
    float R = c.radius(st);
    float t = static_cast<float>(c.r.number("thickness", 0.28, 0.02, 1)) * R;
    Color fill = st.fill;
    c.cv.field(c.cv.all(), [=](Vec2 p) {
        float d = p.length();
        // Softens the outer rim over one pixel, from full at R - 0.5 to nothing at R + 0.5.
        float cov = clamp01(R - d + 0.5f);
        if (cov <= 0) return kClear;
        float inner = smoothstep(R - t, R - t * 0.1f, d);
        float edge = smoothstep(R - t * 0.35f, R - 1.0f, d);
        Color col = mix(fill, lighten(fill, 0.8f), edge);
        // Squaring the ramp keeps the inner side faint, and 0.06 leaves a thin haze over the whole
        // disc. With R = 100 and t = 28 the ramp runs from 72 to 97.2; halfway, at 84.6, the alpha
        // is 0.06 + 0.94 * 0.25 = 0.295 of the fill's.
        col.a = fill.a * cov * (0.06f + 0.94f * inner * inner);
        return col;
    });
}

void drawStreak(ShapeContext& c) {
    Style st = c.style(rgb(0x7dff9a, 0.8f));
    float hx = c.halfW(st), hy = c.halfH(st);
    Color fill = st.fill, core = c.r.has("fill2") ? st.fill2 : lighten(st.fill, 0.6f);
    c.cv.field(c.cv.all(), [=](Vec2 p) {
        float s = clamp01((p.x + hx) / (2 * hx));  // 0 tail, 1 head
        // The square root widens the trail quickly behind the tail: a quarter of the way along it
        // already has 60% of its full half height.
        float half = hy * (0.2f + 0.8f * std::sqrt(s));
        float headFade = clamp01((hx - p.x) / std::max(1.0f, hy));  // rounds off the head end
        float v = std::abs(p.y) / half;
        if (v >= 1 || s <= 0) return kClear;
        float a = fill.a * std::pow(s, 1.4f) * (1 - v * v) * headFade;
        return withAlpha(mix(fill, core, (1 - v) * s), a);
    });
}

void drawGradient(ShapeContext& c) {
    Style st = c.style(rgb(0x0d2a36), nullptr);
    if (!c.r.has("fill2")) st.fill2 = darken(st.fill, 0.55f);
    Color grid = c.r.color("grid", kClear);
    float gridSize = static_cast<float>(c.r.number("gridSize", 32, 2, 512));
    Color cells = c.r.color("cells", kClear);
    int cellCount = c.r.integer("cellCount", 10, 0, 200);
    float vignette = static_cast<float>(c.r.number("vignette", 0.35, 0, 1));
    uint32_t seed = c.seed();
    // A background uses the whole canvas, with no margin for glow or outline.
    float hw = c.cv.halfW(), hh = c.cv.halfH();
    Color top = st.fill, bottom = st.fill2;
    c.cv.field(c.cv.all(), [=](Vec2 p) {
        Color col = mix(top, bottom, clamp01((p.y + hh) / (2 * hh)));
        if (grid.a > 0) {
            // Folds the position into a distance to the nearest grid line, counted from the left
            // edge. The half-cell shift makes both sides of a line alike: with a size of 32,
            // offsets 31 and 33 both give 1.
            float gx = std::abs(std::fmod(p.x + hw + gridSize * 0.5f, gridSize) - gridSize * 0.5f);
            float gy = std::abs(std::fmod(p.y + hh + gridSize * 0.5f, gridSize) - gridSize * 0.5f);
            float line = std::max(clamp01(1.0f - gx), clamp01(1.0f - gy));
            // The grid's alpha is only the mixing weight; the pixel keeps the background's own
            // alpha.
            col = mix(col, withAlpha(grid, col.a), grid.a * line);
        }
        return col;
    });
    if (cells.a > 0) {
        // One generator serves the cells in turn, so raising cellCount adds cells after the
        // existing ones and leaves those where they were.
        Rng rng(seed);
        float scale = std::min(hw, hh);
        for (int i = 0; i < cellCount; ++i) {
            Vec2 cc{rng.range(-hw, hw), rng.range(-hh, hh)};
            float cr = scale * rng.range(0.12f, 0.32f);
            float squash = rng.range(0.75f, 1.0f), ang = rng.range(0, kPi);
            float depth = rng.range(0.35f, 1.0f);
            Vec2 nuc = cc + polar(cr * rng.range(0.1f, 0.35f), rng.range(0, 2 * kPi));
            c.cv.field(Box::around(cc, cr + 2), [=](Vec2 p) {
                Vec2 q = rotated(p - cc, ang);
                float d = sdf::ellipse(q, {0, 0}, {cr, cr * squash});
                if (d > 1) return kClear;
                float inside = clamp01(0.5f - d);
                // The membrane is brightest slightly inside the edge, at 5% of the radius, and
                // fades out over 14% on either side.
                float membrane = 1 - smoothstep(0.0f, cr * 0.14f, std::abs(d + cr * 0.05f));
                float body = inside * (0.25f + 0.35f * clamp01(-d / cr));
                float n = 1 - smoothstep(cr * 0.12f, cr * 0.2f, (p - nuc).length());
                // Taking the strongest of membrane, body and nucleus, not their sum, keeps
                // overlaps from building up. `depth` makes some cells fainter, as if further away.
                float a = cells.a * depth * std::max({membrane * 0.8f, body * 0.5f, n * 0.6f});
                return withAlpha(n > 0.5f ? lighten(cells, 0.2f) : cells, a);
            });
        }
    }
    if (vignette > 0) {
        // Painted last so that it darkens the cells as well. Dividing by the square root of 2 puts
        // the corners at 1 and the middle of each side at about 0.71, where the darkening is some
        // 45% of its full strength.
        c.cv.field(c.cv.all(), [=](Vec2 p) {
            float v = Vec2{p.x / hw, p.y / hh}.length() / 1.41421f;
            return withAlpha(kBlack, vignette * smoothstep(0.45f, 1.0f, v));
        });
    }
}

}  // namespace

}  // namespace engine::art

namespace engine {

void registerEngineShapes(ShapeRegistry& registry) {
    using namespace art;
    registry.add("circle", drawCircle);
    registry.add("ellipse", drawEllipse);
    registry.add("ring", drawRing);
    registry.add("rect", drawRect);
    // The same function serves both names; corners are square unless "radius" is given.
    registry.add("roundrect", drawRect);
    registry.add("bar", drawBar);
    registry.add("star", drawStar);
    registry.add("triangle", drawTriangle);
    registry.add("arrow", drawArrow);
    registry.add("shockwave", drawShockwave);
    registry.add("streak", drawStreak);
    registry.add("gradient", drawGradient);
}

}  // namespace engine

namespace engine::art {

std::optional<Bitmap> rasterizeSprite(const nlohmann::json& desc, const ShapeRegistry& shapes, std::string& error) {
    DescReader r(desc);
    // These keys are not used here, but must be declared so that finish() does not reject them as
    // unknown.
    r.allow("ppu");
    r.allow("tinted");
    r.allow("comment");
    int w = r.requiredInteger("w", 1, 1024);
    int h = r.requiredInteger("h", 1, 1024);
    if (r.ok() && !r.has("shape")) r.fail("missing 'shape'");
    std::string shape = r.text("shape", "");
    float rot = static_cast<float>(r.number("rotate", 0, -360, 360));
    Color glowColor = r.color("glow", kClear);
    // The default reach is 12% of the shorter side and at least 2 px, so a 64x32 sprite gets 3.84.
    float glowRadius = static_cast<float>(
        r.number("glowRadius", glowColor.a > 0 ? std::max(2.0f, std::min(w, h) * 0.12f) : 0.0f, 0, 512));
    // A radius without a visible colour is dropped, or the shape would shrink for a halo that is
    // never drawn.
    if (glowColor.a <= 0) glowRadius = 0;
    ShapeRegistry::Draw fn = shapes.find(shape);
    if (r.ok() && !fn) r.fail("'shape': unknown shape \"" + shape + "\"");
    // Has to come before the canvas is made and `fn` is called: the sizes may be invalid and `fn`
    // may be null.
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    Canvas cv(w, h, rot);
    ShapeContext ctx{cv, r, glowRadius};
    fn(ctx);
    // Only now have the shape's own keys been read, so only now can leftover keys be told from
    // known ones.
    if (!r.finish()) {
        error = r.error();
        return std::nullopt;
    }
    // The glow needs the finished shape, and fills the margin that the context held back for it.
    if (glowRadius > 0) cv.applyGlow(glowColor, glowRadius);
    return cv.toBitmap();
}

}  // namespace engine::art
