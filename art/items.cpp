// Pick-ups, rewards and interface glyphs.
//
//   coin              "mark": star, ring, none.      medal: "ribbon", "ribbon2", "mark".
//   rosette           scalloped badge with ribbon tails.
//   shield            translucent bubble with rim and highlight.
//   bomb              body, fuse and spark: "fuse", "spark".
//   crown, trophy     fill metal, fill2 shadow, "jewel".
//   heart, lightning, atom, icon   glyphs; "bg" (+ "bgOutline") adds a shaded disc behind; icon takes "glyph":
//                     pause, play, home, retry, share, sound_on, sound_off, music_on, music_off,
//                     left, right, close, gift.
//   hand              touch hint pointer: "ripple"; fill2 is the cuff.
//   tag               price tag with a hole.
#include <array>
#include <string>

#include "art/paint.hpp"
#include "art/register.hpp"

namespace game::art {

using namespace engine;
using namespace engine::art;

namespace {

// A metal disc with a rim and an embossed mark, shared by coins and medals.
void metalDisc(Canvas& cv, Vec2 c, float R, Color metal, Color rim, Color ol, float ow, const std::string& mark) {
    // The rim goes down first at the full radius and the face then covers the inner 80 percent, so
    // a ring 0.2 R wide stays visible. Swapping the two would bury the face.
    part(cv, Box::around(c, R + 1), [=](Vec2 p) { return sdf::circle(p, c, R); },
         vgrad(lighten(rim, 0.25f), darken(rim, 0.2f), c.y - R, c.y + R), ol, ow);
    float ri = R * 0.8f;
    cv.fill(Box::around(c, ri + 1), [=](Vec2 p) { return sdf::circle(p, c, ri); },
            [=](Vec2 p, float d) {
                // The signed distance d is negative inside the face. Colour stays pure ball
                // shading until 0.1 ri from the edge, then blends towards dark rim metal, fully by
                // 0.01 ri. With ri = 40 the blend runs from 4 units inside the edge to 0.4, which
                // makes the face look sunk into the rim.
                Color col = ball(c, ri, lighten(metal, 0.3f), darken(metal, 0.1f))(p, d);
                return mix(col, darken(rim, 0.15f), smoothstep(-ri * 0.1f, -ri * 0.01f, d));
            });
    Color markColor = darken(metal, 0.28f);
    if (mark == "star") {
        // Emboss effect: a pale star goes first, shifted right and down, and the dark star on the
        // next line covers most of it. What remains is a thin light edge at the lower right, 0.035
        // R across and 0.03 R down, so the order of the two calls matters.
        drawStarPoly(cv, c + Vec2{R * 0.035f, R * 0.07f}, R * 0.48f, 5, 0.46f, lighten(metal, 0.5f), lighten(metal, 0.5f), kClear, 0);
        drawStarPoly(cv, c + Vec2{0, R * 0.04f}, R * 0.48f, 5, 0.46f, markColor, darken(metal, 0.15f), kClear, 0);
    } else if (mark == "ring") {
        // Taking the absolute value turns a circle's distance into a band: radius 0.42 R,
        // half-width 0.07 R, so it covers 0.35 R to 0.49 R. The mark "none" matches neither branch
        // and leaves the face plain.
        cv.fillColor(Box::around(c, R), [=](Vec2 p) { return std::abs((p - c).length() - R * 0.42f) - R * 0.07f; }, markColor);
    }
    // Comes last so that the highlight also lies across the mark.
    glint(cv, c, R * 0.85f, 0.6f);
}

// Resolves the recipe's style, then leaves the drawing to metalDisc at the origin. The steps
// depend on each other: the default outline is derived from the resolved fill2, and the radius is
// taken from the style once its outline is settled.
void drawCoin(ShapeContext& c) {
    Color gold2 = rgb(0xc98a16);
    Style st = c.style(rgb(0xffd34d), &gold2);
    // Without an explicit "outline", the colour follows the rim metal, so a recoloured coin keeps
    // a matching edge. The width is still read from the recipe; just its default scales with the
    // canvas. A half-width of 50 gives 3, while 20 would give 1.2 and is raised to 1.5.
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill2, 0.55f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.06f), 0, 64));
    }
    std::string mark = c.r.choice("mark", "star", {"star", "ring", "none"});
    float R = c.radius(st);
    metalDisc(c.cv, {0, 0}, R, st.fill, st.fill2, st.outline, st.outlineWidth, mark);
}

// Paints back to front: left strap, right strap, then the disc over their lower ends. The straps
// end at y = 0.1 R, well inside the disc, which spans -0.26 R to 0.98 R, so their cut ends stay
// hidden.
void drawMedal(ShapeContext& c) {
    Color gold2 = rgb(0xc98a16);
    Style st = c.style(rgb(0xffd34d), &gold2);
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill2, 0.6f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.05f), 0, 64));
    }
    Color ribbon = c.r.color("ribbon", rgb(0x2f6fe0));
    Color ribbon2 = c.r.color("ribbon2", rgb(0xe8434f));
    std::string mark = c.r.choice("mark", "star", {"star", "ring", "none"});
    float R = c.radius(st);
    float ow = st.outlineWidth;
    for (float side : {-1.0f, 1.0f}) {
        // Each strap starts at the top on its own side and slants across the middle, so the two
        // cross. The right one is painted second and 15 percent darker, which makes it read as
        // lying on top.
        std::vector<Vec2> strip{{side * 0.55f * R, -R}, {side * 0.12f * R, -R}, {-side * 0.2f * R, 0.1f * R}, {side * 0.22f * R, 0.1f * R}};
        std::vector<Vec2> stripe{{side * 0.4f * R, -R}, {side * 0.27f * R, -R}, {-side * 0.03f * R, 0.1f * R}, {side * 0.1f * R, 0.1f * R}};
        part(c.cv, c.cv.all(), [&](Vec2 p) { return sdf::polygon(p, strip); }, flat(side < 0 ? ribbon : darken(ribbon, 0.15f)), st.outline, ow);
        // The maximum of two distances is their intersection, so the stripe cannot spill over the
        // strap's edge. Both lambdas refer to vectors local to this iteration and must not be kept
        // beyond it.
        c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::max(sdf::polygon(p, stripe), sdf::polygon(p, strip)); }, ribbon2);
    }
    metalDisc(c.cv, {0, 0.36f * R}, 0.62f * R, st.fill, st.fill2, st.outline, ow, mark);
}

// Draws the two tails first and the scalloped badge over their upper ends, then an inner ring and
// a star. The badge sits above the centre (dc) to leave room for the tails, which reach down to y
// = R.
void drawRosette(ShapeContext& c) {
    Color ribbonDefault = rgb(0x2f6fe0);
    Style st = c.style(rgb(0xe8434f), &ribbonDefault);
    if (!c.r.has("outline")) {
        st.outline = kInk;
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.05f), 0, 64));
    }
    Color mark = c.r.color("mark", rgb(0xffd34d));
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Vec2 dc{0, -0.18f * R};
    float dr = 0.62f * R;
    for (float side : {-1.0f, 1.0f}) {
        // The fourth point, at 0.82 R, lies higher than its neighbours at R and 0.98 R and so cuts
        // the notch of a swallow-tail. The polygon is therefore concave.
        std::vector<Vec2> tail{{side * 0.08f * R, dc.y}, {side * 0.42f * R, dc.y + 0.2f * R}, {side * 0.58f * R, R},
                               {side * 0.4f * R, 0.82f * R}, {side * 0.26f * R, 0.98f * R}};
        part(c.cv, c.cv.all(), [&](Vec2 p) { return sdf::polygon(p, tail); }, flat(side < 0 ? st.fill2 : darken(st.fill2, 0.2f)), st.outline, ow);
    }
    // The edge radius swings with the angle between 0.86 dr and 1.0 dr, giving 14 lobes. The
    // factor has to be a whole number, or the lobe at the point where atan2 jumps from pi to -pi
    // would be misshapen.
    auto scallop = [=](Vec2 p) {
        Vec2 q = p - dc;
        float a = std::atan2(q.y, q.x);
        return q.length() - dr * (0.93f + 0.07f * std::cos(14 * a));
    };
    part(c.cv, c.cv.all(), scallop, ball(dc, dr, lighten(st.fill, 0.25f), darken(st.fill, 0.25f)), st.outline, ow);
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return std::abs((p - dc).length() - dr * 0.7f) - dr * 0.03f; }, withAlpha(kWhite, 0.6f));
    drawStarPoly(c.cv, dc + Vec2{0, dr * 0.05f}, dr * 0.5f, 5, 0.48f, mark, lighten(mark, 0.4f), darken(mark, 0.6f), std::max(1.0f, ow * 0.6f));
}

// Layers a see-through bubble: outline, body, rim, then highlights. Later layers blend over
// earlier ones, so the highlights must stay at the end.
void drawShield(ShapeContext& c) {
    Style st = c.style(rgb(0x6fe3ff, 0.35f), nullptr);
    // No default fill2 is passed to style(), so the rim colour is derived from the fill unless the
    // recipe names one.
    Color rim = c.r.has("fill2") ? st.fill2 : withAlpha(lighten(st.fill, 0.5f), 0.9f);
    float R = c.radius(st);
    Color fill = st.fill;
    // The outline is a band reaching outlineWidth to each side of R, not a larger disc behind the
    // bubble. A full disc would show through the translucent body and tint it.
    if (st.outlineWidth > 0)
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return std::abs(p.length() - R) - st.outlineWidth; }, st.outline);
    // Computes colour and alpha per point, because opacity varies across the bubble. It rises with
    // the cube of the relative radius, from 0.3 of the fill's alpha at the centre to the whole at
    // the edge. With the default alpha of 0.35 that is 0.105 in the middle, about 0.136 halfway
    // out and 0.35 at the rim.
    c.cv.field(c.cv.all(), [=](Vec2 p) {
        float d = p.length();
        // Edge smoothing done by hand: coverage falls from 1 to 0 over one unit centred on R, so a
        // point exactly on the edge gets 0.5.
        float cov = clamp01(R - d + 0.5f);
        if (cov <= 0) return kClear;
        float rr = d / R;
        Color col = mix(fill, lighten(fill, 0.6f), rr * rr);
        col.a = fill.a * (0.3f + 0.7f * rr * rr * rr) * cov;
        return col;
    });
    // Half the rim's thickness. Centring the band on R - rw puts its outer edge exactly at R: for
    // R = 100, rw is 4.5 and the rim covers 91 to 100.
    float rw = std::max(1.0f, R * 0.045f);
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return std::abs(p.length() - (R - rw)) - rw; }, rim);
    // With y pointing down, angles between pi and 1.5 pi lie at the upper left. The small dot that
    // follows, at 1.52 pi, continues this arc after a gap, and the fainter arc at 0.15 to 0.38 pi
    // is the reflection at the lower right.
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, {0, 0}, R * 0.74f, R * 0.065f, kPi * 1.08f, kPi * 1.4f); },
                   withAlpha(kWhite, 0.75f));
    Vec2 gc = polar(R * 0.74f, kPi * 1.52f);
    c.cv.fillColor(Box::around(gc, R * 0.1f), [=](Vec2 p) { return sdf::circle(p, gc, R * 0.06f); }, withAlpha(kWhite, 0.75f));
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, {0, 0}, R * 0.8f, R * 0.04f, kPi * 0.15f, kPi * 0.38f); },
                   withAlpha(kWhite, 0.3f));
}

// Paints from back to front: fuse, cap, body, highlight, spark. The cap hides the start of the
// fuse and the body hides the lower part of the cap, so the pieces look plugged into each other
// without exact joints.
void drawBomb(ShapeContext& c) {
    Color metal = rgb(0x9aa3b5);
    Style st = c.style(rgb(0x2b3050), &metal);
    if (!c.r.has("outline")) {
        st.outline = rgb(0x0b0d18);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.05f), 0, 64));
    }
    Color fuse = c.r.color("fuse", rgb(0xc8a26a));
    Color spark = c.r.color("spark", rgb(0xffd23f));
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Color ol = st.outline;
    Vec2 bc{-0.1f * R, 0.16f * R};
    float br = 0.74f * R;
    // About 50 degrees above the horizontal, to the right, since negative angles point up here.
    // Cap and fuse start are both placed from this angle, so changing it moves them together.
    float capAng = -kPi * 0.28f;
    Vec2 capC = bc + polar(br * 0.95f, capAng);
    // A quarter turn more than the cap's direction, so the box's longer side lies along the body's
    // surface instead of pointing outwards.
    float capRot = capAng + kPi / 2;
    Vec2 f0 = bc + polar(br * 1.12f, capAng);
    Vec2 f1 = f0 + Vec2{0.06f * R, -0.2f * R}, f2 = f1 + Vec2{0.2f * R, -0.04f * R};
    float fr = std::max(1.0f, 0.05f * R);
    part(c.cv, c.cv.all(), [=](Vec2 p) { return std::min(sdf::segment(p, f0, f1, fr), sdf::segment(p, f1, f2, fr)); },
         flat(fuse), ol, ow * 0.8f);
    // The sample point is rotated back by capRot into the box's own frame, which is how an upright
    // box distance yields a tilted box.
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(rotated(p - capC, -capRot), {0, 0}, {0.17f * R, 0.13f * R}, 0.03f * R); },
         vgrad(lighten(st.fill2, 0.3f), darken(st.fill2, 0.2f), capC.y - 0.15f * R, capC.y + 0.15f * R), ol, ow);
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, bc, br); },
         ball(bc, br, lighten(st.fill, 0.35f), darken(st.fill, 0.4f)), ol, ow);
    glint(c.cv, bc, br, 0.55f);
    // Soft glow behind the spark. Alpha falls with the square of the remaining distance: 0.6 at
    // the centre, 0.15 halfway, 0 at 0.26 R. The painted box is slightly larger at 0.3 R, so the
    // glow ends before its border.
    c.cv.field(Box::around(f2, 0.3f * R), [=](Vec2 p) {
        float d = (p - f2).length() / (0.26f * R);
        return d >= 1 ? kClear : withAlpha(spark, 0.6f * (1 - d) * (1 - d));
    });
    drawStarPoly(c.cv, f2, 0.22f * R, 8, 0.38f, spark, kWhite, kClear, 0, 0.5f, 7);
}

}  // namespace

// Draws a crown around c from plain colours instead of a recipe, and sits outside the unnamed
// namespace so that it has external linkage. Points reach a little beyond R sideways: 0.92 R plus
// the 0.11 R ball makes 1.03 R, which callers have to allow for.
void drawCrownAt(Canvas& cv, Vec2 c, float R, Color gold, Color shadow, Color jewel, Color outline, float ow) {
    Vec2 o = c + Vec2{0, 0.08f * R};
    std::vector<Vec2> v{{-0.8f * R, 0.55f * R}, {-0.92f * R, -0.42f * R}, {-0.42f * R, 0.02f * R},
                        {0, -0.62f * R},        {0.42f * R, 0.02f * R},   {0.92f * R, -0.42f * R},
                        {0.8f * R, 0.55f * R}};
    for (Vec2& p : v) p = p + o;
    // Repeats the three upper points of v, where the balls sit. A change to those points has to be
    // made in both places.
    std::array<Vec2, 3> tips{o + Vec2{-0.92f * R, -0.42f * R}, o + Vec2{0, -0.62f * R}, o + Vec2{0.92f * R, -0.42f * R}};
    float tr = 0.11f * R;
    auto body = [&](Vec2 p) {
        float d = sdf::polygon(p, v);
        for (Vec2 t : tips) d = std::min(d, sdf::circle(p, t, tr));
        return d;
    };
    Vec2 bandC = o + Vec2{0, 0.42f * R};
    auto band = [=](Vec2 p) { return sdf::box(p, bandC, {0.84f * R, 0.14f * R}, 0.05f * R); };
    // One outline is made for body and band together by growing their union by ow, and it is
    // painted first. Outlining each part separately would draw a line between them.
    if (ow > 0) cv.fillColor(cv.all(), [&](Vec2 p) { return std::min(body(p), band(p)) - ow; }, outline);
    cv.fill(cv.all(), body, vgrad(lighten(gold, 0.3f), gold, o.y - 0.6f * R, o.y + 0.4f * R));
    cv.fill(cv.all(), band, vgrad(gold, shadow, bandC.y - 0.14f * R, bandC.y + 0.14f * R));
    for (float x : {-0.5f, 0.0f, 0.5f}) {
        Vec2 jc = bandC + Vec2{x * R, 0};
        // The exact float comparison holds because x comes straight from the literal list above.
        // The middle jewel is the larger one.
        float jr = (x == 0.0f ? 0.1f : 0.075f) * R;
        cv.fill(Box::around(jc, jr + 1), [=](Vec2 p) { return sdf::circle(p, jc, jr); }, ball(jc, jr, lighten(jewel, 0.5f), darken(jewel, 0.3f)));
    }
    Vec2 gem = o + Vec2{0, -0.05f * R};
    // A weighted sum of |x| and |y| gives a diamond 0.1 R wide and 0.13 R high to each side of its
    // centre, which fits inside the 0.15 R box.
    cv.fill(Box::around(gem, 0.15f * R), [=](Vec2 p) { return std::abs(p.x - gem.x) * 1.3f + std::abs(p.y - gem.y) - 0.13f * R; },
            ball(gem, 0.12f * R, lighten(jewel, 0.5f), darken(jewel, 0.2f)));
}

namespace {

void drawCrown(ShapeContext& c) {
    Color shadowDefault = rgb(0xc98a16);
    Style st = c.style(rgb(0xffd34d), &shadowDefault);
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill2, 0.6f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.05f), 0, 64));
    }
    Color jewel = c.r.color("jewel", rgb(0xe0304a));
    float R = c.radius(st);
    // The 0.95 factor makes up for the balls on the outer points: 1.03 R times 0.95 is about 0.98
    // R, so the crown itself stays within the radius.
    drawCrownAt(c.cv, {0, 0}, R * 0.95f, st.fill, st.fill2, jewel, st.outline, st.outlineWidth);
}

// Defines each part as a distance function, paints one shared outline from their union, then fills
// the parts one by one with their own shading. The cup comes after the handles and so covers them
// where they overlap.
void drawTrophy(ShapeContext& c) {
    Color shadowDefault = rgb(0xc98a16);
    Style st = c.style(rgb(0xffd34d), &shadowDefault);
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill2, 0.6f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.05f), 0, 64));
    }
    Color jewel = c.r.color("jewel", lighten(st.fill, 0.5f));
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Color ol = st.outline;
    float rimY = -0.82f * R;
    float cupR = 0.6f * R;
    Vec2 cupC{0, rimY};
    auto cup = [=](Vec2 p) {
        // The ellipse is centred on the rim line, and the maximum with rimY - p.y cuts away its
        // upper half, leaving a bowl 0.69 R deep. The flat box added next forms the lip.
        float bowl = std::max(sdf::ellipse(p, cupC, {cupR, cupR * 1.15f}), rimY - p.y);
        return std::min(bowl, sdf::box(p, {0, rimY + 0.04f * R}, {cupR * 1.04f, 0.06f * R}, 0.03f * R));
    };
    auto handles = [=](Vec2 p) {
        float d = 1e9f;
        for (float side : {-1.0f, 1.0f})
            d = std::min(d, sdf::arc(p, {side * cupR * 0.92f, rimY + 0.3f * R}, 0.24f * R, 0.06f * R,
                                     side > 0 ? -kPi * 0.55f : kPi * 0.55f, side > 0 ? kPi * 0.55f : kPi * 1.45f));
        return d;
    };
    auto stem = [=](Vec2 p) { return sdf::box(p, {0, 0.42f * R}, {0.09f * R, 0.16f * R}); };
    auto base = [=](Vec2 p) {
        return std::min(sdf::box(p, {0, 0.84f * R}, {0.46f * R, 0.14f * R}, 0.04f * R),
                        sdf::box(p, {0, 0.62f * R}, {0.28f * R, 0.08f * R}, 0.04f * R));
    };
    auto all = [&](Vec2 p) { return std::min({cup(p), handles(p), stem(p), base(p)}); };
    if (ow > 0) c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return all(p) - ow; }, ol);
    Color hi = lighten(st.fill, 0.35f), lo = st.fill2;
    c.cv.fill(c.cv.all(), handles, flat(st.fill));
    c.cv.fill(c.cv.all(), stem, vgrad(st.fill, lo, 0.26f * R, 0.58f * R));
    c.cv.fill(c.cv.all(), base, vgrad(hi, lo, 0.54f * R, R));
    // Shades the cup from left to right, unlike the vertical gradients of stem and base, to
    // suggest a round body. At the left edge (u = -1) the mix is -0.3, clamped to the pure
    // highlight; the centre gets 0.35 and the right edge the full shadow.
    c.cv.fill(c.cv.all(), cup, [=](Vec2 p, float) {
        float u = p.x / cupR;
        return mix(hi, lo, clamp01(0.35f + 0.65f * u));
    });
    drawStarPoly(c.cv, {0, rimY + 0.32f * R}, 0.22f * R, 5, 0.45f, jewel, lighten(jewel, 0.3f), kClear, 0);
    Vec2 h0{-cupR * 0.62f, rimY + 0.15f * R}, h1{-cupR * 0.45f, rimY + 0.5f * R};
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::segment(p, h0, h1, 0.045f * R); }, withAlpha(kWhite, 0.55f));
}

// ---- glyphs ------------------------------------------------------------------------------------

// Fills a glyph with a gentle top-to-bottom shade, after an optional outline.
template <class S>
void glyph(ShapeContext& c, const Style& st, float g, S&& s) {
    // The gradient runs from -g to g whatever the glyph's own height, so icons of different
    // heights share the same shading.
    part(c.cv, c.cv.all(), s, vgrad(lighten(st.fill, 0.12f), darken(st.fill, 0.08f), -g, g), st.outline, st.outlineWidth);
}

// Signed distance to the loudspeaker. Adding 0.2 g to p.x moves the shape left, which brings the
// cone's front edge from 0.12 g to -0.08 g and frees the right side for waves or a cross.
// Subtracting 0.04 g rounds the corners.
float speaker(Vec2 p, float g) {
    std::vector<Vec2> cone{{-0.5f * g, -0.22f * g}, {-0.2f * g, -0.22f * g}, {0.12f * g, -0.56f * g},
                           {0.12f * g, 0.56f * g},  {-0.2f * g, 0.22f * g},  {-0.5f * g, 0.22f * g}};
    return sdf::polygon(p + Vec2{0.2f * g, 0}, cone) - 0.04f * g;
}

// Signed distance to a pair of beamed notes, as the union of two tilted heads, their stems and the
// beam.
float note(Vec2 p, float g) {
    float d = 1e9f;
    std::array<Vec2, 2> heads{Vec2{-0.38f * g, 0.48f * g}, Vec2{0.42f * g, 0.34f * g}};
    for (Vec2 h : heads) {
        d = std::min(d, sdf::ellipse(rotated(p - h, 0.35f), {0, 0}, {0.22f * g, 0.16f * g}));
        Vec2 top = h + Vec2{0.18f * g, -0.95f * g};
        d = std::min(d, sdf::segment(p, h + Vec2{0.18f * g, -0.05f * g}, top, 0.06f * g));
    }
    // The beam's upper corners follow the stem tops computed above, (-0.2 g, -0.47 g) and (0.6 g,
    // -0.61 g). Moving a head moves its stem but not this beam, so these points must be adjusted
    // as well.
    std::vector<Vec2> beam{{-0.26f * g, -0.47f * g}, {0.6f * g, -0.62f * g}, {0.6f * g, -0.42f * g}, {-0.26f * g, -0.27f * g}};
    return std::min(d, sdf::polygon(p, beam));
}

void drawHeart(ShapeContext& c) {
    Style st = c.style(rgb(0xff4d6d));
    float R = c.radius(st);
    // badge() is called before the heart is painted because it returns g, the size from which the
    // rest is scaled.
    float g = badge(c, R);
    float size = g / 0.63f;
    Vec2 hc{0, 0.05f * g};
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::heart(p, hc, size); },
         ball({0, 0}, g, lighten(st.fill, 0.25f), darken(st.fill, 0.3f)), st.outline, st.outlineWidth);
    glint(c.cv, {-0.18f * g, -0.2f * g}, g * 0.55f, 0.6f);
}

void drawLightning(ShapeContext& c) {
    Style st = c.style(rgb(0xffe14d));
    float R = c.radius(st);
    float g = badge(c, R) * 0.98f;
    // Points are in units of g, from y = -1 at the upper tip to 1 at the lower one. They have to
    // be scaled by the loop below before the polygon is used.
    std::vector<Vec2> v{{0.2f, -1}, {-0.6f, 0.12f}, {-0.06f, 0.12f}, {-0.24f, 1}, {0.6f, -0.2f}, {0.06f, -0.2f}};
    for (Vec2& p : v) p = p * g;
    part(c.cv, c.cv.all(), [&](Vec2 p) { return sdf::polygon(p, v); },
         vgrad(lighten(st.fill, 0.4f), darken(st.fill, 0.15f), -g, g), st.outline, st.outlineWidth);
}

// Paints the three orbits as one shape, then an electron on each, then the nucleus over the middle
// where the orbits cross.
void drawAtom(ShapeContext& c) {
    Color nucleus = rgb(0xff6b3d);
    Style st = c.style(rgb(0x7df9ff), &nucleus);
    float R = c.radius(st);
    float g = badge(c, R);
    float t = std::max(1.0f, g * 0.07f);
    auto orbits = [=](Vec2 p) {
        float d = 1e9f;
        for (int k = 0; k < 3; ++k) {
            // Steps of 60 degrees are enough to spread three orbits evenly, because an ellipse
            // looks the same after half a turn. The absolute value minus t on the next line keeps
            // just the line of the ellipse, 2t thick.
            Vec2 q = rotated(p, static_cast<float>(k) * kPi / 3);
            d = std::min(d, std::abs(sdf::ellipse(q, {0, 0}, {0.95f * g, 0.36f * g})) - t);
        }
        return d;
    };
    part(c.cv, c.cv.all(), orbits, flat(st.fill), st.outline, st.outlineWidth);
    for (int k = 0; k < 3; ++k) {
        // Finds a point on the unrotated ellipse and turns it by the negative angle. The sign is
        // opposite to the one in orbits because there the sample point is rotated, here the
        // shape's own point. Adding k to 0.9 puts the electrons at different places along their
        // orbits.
        Vec2 e = rotated({0.95f * g * std::cos(0.9f + static_cast<float>(k)), 0.36f * g * std::sin(0.9f + static_cast<float>(k))},
                         -static_cast<float>(k) * kPi / 3);
        part(c.cv, Box::around(e, g * 0.2f), [=](Vec2 p) { return sdf::circle(p, e, 0.11f * g); }, flat(lighten(st.fill, 0.6f)),
             st.outline, st.outlineWidth);
    }
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, {0, 0}, 0.24f * g); },
         ball({0, 0}, 0.24f * g, lighten(st.fill2, 0.4f), darken(st.fill2, 0.3f)), st.outline, st.outlineWidth);
}

void drawIcon(ShapeContext& c) {
    Style st = c.style(kWhite);
    // Each name in this list has a branch below and there is no final else, so a name added here
    // without a branch would get no glyph painted.
    std::string name = c.r.choice("glyph", "play", {"pause", "play", "home", "retry", "share", "sound_on", "sound_off",
                                                    "music_on", "music_off", "left", "right", "close", "gift"});
    float R = c.radius(st);
    float g = badge(c, R);
    if (name == "pause") {
        glyph(c, st, g, [=](Vec2 p) {
            return std::min(sdf::box(p, {-0.3f * g, 0}, {0.16f * g, 0.6f * g}, 0.07f * g),
                            sdf::box(p, {0.3f * g, 0}, {0.16f * g, 0.6f * g}, 0.07f * g));
        });
    } else if (name == "play") {
        // The triangle reaches further right (0.62 g) than left (-0.36 g), which puts its centroid
        // near the middle, at about -0.03 g. Centring its bounding box instead would make it look
        // shifted to the left.
        std::vector<Vec2> v{{-0.36f * g, -0.58f * g}, {0.62f * g, 0}, {-0.36f * g, 0.58f * g}};
        glyph(c, st, g, [&](Vec2 p) { return sdf::polygon(p, v) - 0.08f * g; });
    } else if (name == "home") {
        std::vector<Vec2> roof{{-0.8f * g, -0.02f * g}, {0, -0.78f * g}, {0.8f * g, -0.02f * g}};
        glyph(c, st, g, [&](Vec2 p) {
            float house = std::min(sdf::polygon(p, roof) - 0.06f * g, sdf::box(p, {0, 0.32f * g}, {0.52f * g, 0.4f * g}, 0.06f * g));
            house = std::min(house, sdf::box(p, {0.45f * g, -0.55f * g}, {0.09f * g, 0.2f * g}));
            // The maximum with a negated distance cuts out the door. It must follow the unions,
            // since a part added later could fill the hole again. The door ends at 0.74 g, just
            // below the wall's 0.72 g, so no sill is left.
            return std::max(house, -sdf::box(p, {0, 0.48f * g}, {0.15f * g, 0.26f * g}, 0.05f * g));
        });
    } else if (name == "retry") {
        // The arc leaves a gap of 0.3 pi, or 54 degrees, centred on the top. The arrowhead sits at
        // a0, on the right side of the gap, and points into it.
        float a0 = -kPi * 0.35f, a1 = kPi * 1.35f;
        Vec2 end = polar(0.55f * g, a0);
        Vec2 tan = polar(1.0f, a0 - kPi / 2);  // direction the arrow travels at the arc's start
        Vec2 nrm = polar(1.0f, a0);
        std::vector<Vec2> head{end + tan * (0.42f * g), end + nrm * (0.36f * g) - tan * (0.06f * g),
                               end - nrm * (0.36f * g) - tan * (0.06f * g)};
        glyph(c, st, g, [&](Vec2 p) {
            // The arc starts 0.25 rad after a0, roughly 0.14 g along the circle, to make way for
            // the arrowhead.
            return std::min(sdf::arc(p, {0, 0}, 0.55f * g, 0.12f * g, a0 + 0.25f, a1), sdf::polygon(p, head) - 0.03f * g);
        });
    } else if (name == "share") {
        Vec2 a{0.48f * g, -0.52f * g}, b{-0.48f * g, 0}, d{0.48f * g, 0.52f * g};
        glyph(c, st, g, [=](Vec2 p) {
            float k = std::min({sdf::circle(p, a, 0.22f * g), sdf::circle(p, b, 0.22f * g), sdf::circle(p, d, 0.22f * g)});
            return std::min({k, sdf::segment(p, a, b, 0.08f * g), sdf::segment(p, b, d, 0.08f * g)});
        });
    } else if (name == "sound_on" || name == "sound_off") {
        bool on = name == "sound_on";
        glyph(c, st, g, [=](Vec2 p) {
            float d = speaker(p, g);
            // Both variants share the speaker. "On" adds two arcs that open 54 degrees up and down
            // from the axis; "off" adds a cross centred at 0.5 g in the space they would occupy.
            if (on) {
                d = std::min(d, sdf::arc(p, {0.0f, 0}, 0.36f * g, 0.07f * g, -kPi * 0.3f, kPi * 0.3f));
                d = std::min(d, sdf::arc(p, {0.0f, 0}, 0.66f * g, 0.07f * g, -kPi * 0.3f, kPi * 0.3f));
            } else {
                Vec2 xc{0.5f * g, 0};
                float k = 0.24f * g;
                d = std::min({d, sdf::segment(p, xc + Vec2{-k, -k}, xc + Vec2{k, k}, 0.08f * g),
                              sdf::segment(p, xc + Vec2{-k, k}, xc + Vec2{k, -k}, 0.08f * g)});
            }
            return d;
        });
    } else if (name == "music_on" || name == "music_off") {
        bool on = name == "music_on";
        glyph(c, st, g, [=](Vec2 p) {
            float d = note(p, g);
            if (on) return d;
            Vec2 s0{-0.75f * g, -0.75f * g}, s1{0.75f * g, 0.75f * g};
            float slash = sdf::segment(p, s0, s1, 0.08f * g);
            // First cuts a channel around the slash, then adds the slash itself, so the line stays
            // separate from the note. With g = 100 the cut reaches 17 from the line and the slash
            // fills 8, leaving 9 clear on each side. The cut has to precede the union or it would
            // remove the slash.
            return std::min(std::max(d, -(slash - 0.09f * g)), slash);
        });
    } else if (name == "left" || name == "right") {
        // Mirrors one chevron: s = 1 puts the tip at -0.3 g, pointing left, and s = -1 flips both
        // tip and arms.
        float s = name == "left" ? 1.0f : -1.0f;
        glyph(c, st, g, [=](Vec2 p) {
            Vec2 tip{-s * 0.3f * g, 0};
            return std::min(sdf::segment(p, tip, {s * 0.25f * g, -0.58f * g}, 0.15f * g),
                            sdf::segment(p, tip, {s * 0.25f * g, 0.58f * g}, 0.15f * g));
        });
    } else if (name == "close") {
        glyph(c, st, g, [=](Vec2 p) {
            float k = 0.52f * g;
            return std::min(sdf::segment(p, {-k, -k}, {k, k}, 0.13f * g), sdf::segment(p, {-k, k}, {k, -k}, 0.13f * g));
        });
    } else if (name == "gift") {
        // The gift uses two colours, so it paints itself instead of going through glyph(), and has
        // to handle its outline on its own.
        Color ribbon = c.r.has("fill2") ? st.fill2 : rgb(0xffd34d);
        auto box = [=](Vec2 p) {
            return std::min(sdf::box(p, {0, 0.3f * g}, {0.62f * g, 0.48f * g}, 0.05f * g),
                            sdf::box(p, {0, -0.26f * g}, {0.74f * g, 0.16f * g}, 0.05f * g));
        };
        auto bow = [=](Vec2 p) {
            float d = 1e9f;
            for (float side : {-1.0f, 1.0f}) {
                Vec2 lc{side * 0.24f * g, -0.6f * g};
                d = std::min(d, std::abs(sdf::ellipse(rotated(p - lc, side * 0.5f), {0, 0}, {0.24f * g, 0.15f * g})) - 0.06f * g);
            }
            return d;
        };
        if (st.outlineWidth > 0)
            c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::min(box(p), bow(p)) - st.outlineWidth; }, st.outline);
        c.cv.fill(c.cv.all(), box, vgrad(lighten(st.fill, 0.15f), darken(st.fill, 0.15f), -0.4f * g, 0.8f * g));
        // Intersecting with the box trims the ribbon to the parcel's silhouette. The next call
        // does the same for the horizontal band, 0.05 g to either side of the lid's centre line.
        c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::max(box(p), std::abs(p.x) - 0.12f * g); }, ribbon);
        c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::max(box(p), std::abs(p.y + 0.26f * g) - 0.05f * g); }, darken(ribbon, 0.1f));
        c.cv.fillColor(c.cv.all(), bow, ribbon);
        // The knot is painted last to cover the place where the loops meet.
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::circle(p, {0, -0.5f * g}, 0.1f * g); }, darken(ribbon, 0.15f));
    }
}

void drawHand(ShapeContext& c) {
    Color cuff = rgb(0x49b6ff);
    Style st = c.style(kWhite, &cuff, kInk, 0);
    // The style's default width is 0, which is replaced here by one scaled to the canvas. A 0
    // written in the recipe is kept, because has() tells it apart from a missing value.
    if (st.outlineWidth <= 0 && !c.r.has("outlineWidth")) st.outlineWidth = std::max(1.5f, c.cv.halfW() * 0.05f);
    bool ripple = c.r.flag("ripple", true);
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Vec2 tip{-0.08f * R, -0.72f * R};
    // Ripples go under the hand and are centred on the fingertip. Their radii are 0.2 R and 0.33
    // R, beyond the finger's 0.13 R, with the outer one fainter (0.45 against 0.75). The arcs
    // cover just the upper half, away from the hand.
    if (ripple) {
        for (int k = 0; k < 2; ++k) {
            float rr = (0.2f + 0.13f * static_cast<float>(k)) * R;
            c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, tip, rr, std::max(0.8f, 0.025f * R), -kPi * 0.95f, -kPi * 0.05f); },
                           withAlpha(st.fill, 0.75f - 0.3f * static_cast<float>(k)));
        }
    }
    // Finger, palm, three knuckles and thumb are merged into one distance, so they share one
    // gradient and show no inner edges; the creases are added separately afterwards.
    auto hand = [=](Vec2 p) {
        float finger = sdf::segment(p, tip, {-0.08f * R, 0.1f * R}, 0.13f * R);
        float palm = sdf::box(p, {0.12f * R, 0.38f * R}, {0.34f * R, 0.3f * R}, 0.16f * R);
        float folded = 1e9f;
        for (int k = 0; k < 3; ++k) {
            Vec2 kc{(0.14f + 0.16f * static_cast<float>(k)) * R, (0.08f + 0.02f * static_cast<float>(k)) * R};
            folded = std::min(folded, sdf::circle(p, kc, 0.11f * R));
        }
        float thumb = sdf::segment(p, {-0.16f * R, 0.42f * R}, {-0.36f * R, 0.18f * R}, 0.1f * R);
        return std::min({finger, palm, folded, thumb});
    };
    auto cuffSdf = [=](Vec2 p) { return sdf::box(p, {0.12f * R, 0.82f * R}, {0.32f * R, 0.13f * R}, 0.04f * R); };
    if (ow > 0) c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::min(hand(p), cuffSdf(p)) - ow; }, st.outline);
    c.cv.fill(c.cv.all(), hand, vgrad(st.fill, darken(st.fill, 0.12f), -R, R));
    // Creases between the folded fingers.
    for (int k = 0; k < 2; ++k) {
        // Each crease lies midway between two knuckle centres: those are at 0.14, 0.30 and 0.46 R,
        // the creases at 0.22 and 0.38 R. The offsets need to change together with the knuckles.
        float x = (0.22f + 0.16f * static_cast<float>(k)) * R;
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::segment(p, {x, 0.06f * R}, {x, 0.2f * R}, std::max(0.6f, ow * 0.4f)); },
                       withAlpha(st.outline, 0.6f));
    }
    c.cv.fill(c.cv.all(), cuffSdf, vgrad(lighten(st.fill2, 0.2f), darken(st.fill2, 0.2f), 0.7f * R, 0.95f * R));
}

// Stretches with the canvas in both directions instead of using one radius. The default outline
// scales with the height and takes its colour from the fill, as no fill2 default is given here.
void drawTag(ShapeContext& c) {
    Style st = c.style(rgb(0xffd34d));
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill, 0.6f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfH() * 0.07f), 0, 64));
    }
    float hx = c.halfW(st), hy = c.halfH(st);
    // Corner rounding: the polygon is inset by rad and then grown by the same amount when drawn,
    // so the straight edges end exactly at hx and hy. For hy = 50, rad is 9, the top points lie at
    // -41 and the drawn edge at -50.
    float rad = hy * 0.18f;
    // Where the pointed left end meets the straight edges. It must stay left of hx - rad for the
    // points to keep their order, which holds while hx is greater than 0.54 hy.
    float nx = -hx + hy * 0.9f;
    std::vector<Vec2> v{{-hx + rad, 0}, {nx, -hy + rad}, {hx - rad, -hy + rad}, {hx - rad, hy - rad}, {nx, hy - rad}};
    Vec2 hole{-hx + hy * 0.75f, 0};
    // The negated circle cuts a real hole, so whatever lies behind the tag shows through it.
    part(c.cv, c.cv.all(), [&](Vec2 p) { return std::max(sdf::polygon(p, v) - rad, -sdf::circle(p, hole, hy * 0.16f)); },
         vgrad(lighten(st.fill, 0.2f), darken(st.fill, 0.1f), -hy, hy), st.outline, st.outlineWidth);
    // A ring along the hole's edge, half the outline's width to each side. The minimum of 0.6
    // gives it some width even when the outline width is 0.
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return std::abs(sdf::circle(p, hole, hy * 0.16f)) - std::max(0.6f, st.outlineWidth * 0.5f); },
                   st.outline);
}

}  // namespace

}  // namespace game::art

// Binds the recipe names to the draw functions, which have internal linkage and are reached from
// elsewhere through this table. The strings are therefore the public names of the shapes. Being
// defined with a qualified name, the function must match a declaration made earlier in namespace
// game.
void game::registerItemShapes(engine::ShapeRegistry& registry) {
    using namespace art;
    registry.add("coin", drawCoin);
    registry.add("medal", drawMedal);
    registry.add("rosette", drawRosette);
    registry.add("shield", drawShield);
    registry.add("bomb", drawBomb);
    registry.add("crown", drawCrown);
    registry.add("trophy", drawTrophy);
    registry.add("heart", drawHeart);
    registry.add("lightning", drawLightning);
    registry.add("atom", drawAtom);
    registry.add("icon", drawIcon);
    registry.add("hand", drawHand);
    registry.add("tag", drawTag);
}
