// The living things of the playfield and the menu: germs, their remains, the follower drone and the
// three character busts. Each is several distance-function parts drawn back to front; outlines of
// all parts go down before any fill, so that a creature reads as one silhouette.
//
//   virus             "spikes", "spikeLength", "knobSize", "spikeColor", "knob", "blotch",
//                     "blotches", "eyes", "crown", "seed".
//   bacteria          rod with trailing flagella: "flagella", "flagellaColor", "cilia", "spots",
//                     "eyes", "dead"; fill2 is the membrane.
//   mite              round body, 8 legs, small head: "legColor", "pattern", "eyes", "dead".
//   splat             a dead enemy's burst: "points", "seed".
//   drone             small germ drone with one eye.
//   character         bust: "skin", "body", "body2", "hat" (none, tophat, hood, horns, crown),
//                     "hatColor", "hat2", "eyes" (round, glow, angry), "eyeColor",
//                     "mouth" (smile, grin, frown, none), "beard", "moustache", "hair",
//                     "monocle", "outfit" (plain, bowtie, armour, cloak).
#include <array>

#include "art/paint.hpp"
#include "art/register.hpp"

namespace game::art {

using namespace engine;
using namespace engine::art;

namespace {

// Angry cartoon eyes with brows; `s` is the body radius they are sized from.
void angryEyes(Canvas& cv, Vec2 c, float s, float spread, Color ink) {
    // The canvas origin is the centre of the sprite and y grows downward, here and in the rest of
    // the drawing code, so a negative y offset moves a part up. Side mirrors the offsets of one
    // eye onto the other.
    for (float side : {-1.0f, 1.0f}) {
        Vec2 e = c + Vec2{side * spread * s, 0};
        float ew = s * 0.2f, eh = s * 0.24f;
        part(cv, Box::around(e, ew + 3, eh + 3), [=](Vec2 p) { return sdf::ellipse(p, e, {ew, eh}); }, flat(kWhite),
             ink, std::max(1.0f, s * 0.04f));
        // The pupil is shifted by minus side, so both pupils turn towards the nose, and slightly
        // down, which gives the scowl.
        Vec2 pc = e + Vec2{-side * s * 0.04f, s * 0.06f};
        cv.fillColor(Box::around(pc, s * 0.12f), [=](Vec2 p) { return sdf::circle(p, pc, s * 0.105f); }, ink);
        // This offset is not multiplied by side: the highlight sits up and to the left in both
        // eyes, as if lit from one direction.
        Vec2 gc = pc + Vec2{-s * 0.035f, -s * 0.04f};
        cv.fillColor(Box::around(gc, s * 0.05f), [=](Vec2 p) { return sdf::circle(p, gc, s * 0.035f); }, kWhite);
        // The outer end of the brow is higher (0.33 of s above the eye centre) than the inner end
        // (0.2), so the brows slope down towards the nose. Swapping the two heights would make the
        // face look worried instead of angry.
        Vec2 b0 = e + Vec2{side * s * 0.24f, -s * 0.33f}, b1 = e + Vec2{-side * s * 0.2f, -s * 0.2f};
        cv.fillColor(cv.all(), [=](Vec2 p) { return sdf::segment(p, b0, b1, s * 0.055f); }, ink);
    }
}

// Draws an X for each eye of a dead creature. The two strokes are joined with min into one shape
// and filled once, so a translucent ink does not darken where they cross. The stroke radius has a
// floor of 0.8 to stay visible on small sprites: s = 10 would give 0.45 and gets 0.8, s = 40 gives
// 1.8.
void crossEyes(Canvas& cv, Vec2 c, float s, float spread, Color ink) {
    for (float side : {-1.0f, 1.0f}) {
        Vec2 e = c + Vec2{side * spread * s, 0};
        float k = s * 0.13f, t = std::max(0.8f, s * 0.045f);
        cv.fillColor(cv.all(), [=](Vec2 p) {
            return std::min(sdf::segment(p, e + Vec2{-k, -k}, e + Vec2{k, k}, t),
                            sdf::segment(p, e + Vec2{-k, k}, e + Vec2{k, -k}, t));
        }, ink);
    }
}

// Draws open eyes whose pupils are pushed sideways by look: it is not mirrored, so a positive
// value turns both eyes right. At look = 1 the pupil centre is about 0.41 er from the eye centre
// and its radius is 0.55 er, 0.96 er together, so it just stays within the white; values much
// beyond 1 or -1 push it over the rim.
void roundEyes(Canvas& cv, Vec2 c, float s, float spread, float look, Color ink) {
    for (float side : {-1.0f, 1.0f}) {
        Vec2 e = c + Vec2{side * spread * s, 0};
        float er = s * 0.2f;
        part(cv, Box::around(e, er + 3), [=](Vec2 p) { return sdf::circle(p, e, er); }, flat(kWhite), ink,
             std::max(1.0f, s * 0.045f));
        Vec2 pc = e + Vec2{look * er * 0.4f, er * 0.1f};
        cv.fillColor(Box::around(pc, er), [=](Vec2 p) { return sdf::circle(p, pc, er * 0.55f); }, ink);
        Vec2 gc = pc + Vec2{-er * 0.18f, -er * 0.2f};
        cv.fillColor(Box::around(gc, er), [=](Vec2 p) { return sdf::circle(p, gc, er * 0.18f); }, kWhite);
    }
}

void drawVirus(ShapeContext& c) {
    Style st = c.style(rgb(0x5be36b));
    // The derived outline applies only when the recipe has no "outline" of its own; otherwise
    // colour and width stay as the style call returned them. The default width grows with the
    // sprite but starts at 1.5: a half width of 32 would give 1.12 and gets 1.5, 64 gives 2.24.
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill, 0.7f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.035f), 0, 64));
    }
    int spikes = c.r.integer("spikes", 10, 0, 48);
    float spikeLen = static_cast<float>(c.r.number("spikeLength", 0.38, 0, 1.5));
    float knob = static_cast<float>(c.r.number("knobSize", 0.14, 0, 0.6));
    Color spikeColor = c.r.color("spikeColor", darken(st.fill, 0.15f));
    Color knobColor = c.r.color("knob", lighten(st.fill, 0.3f));
    Color blotch = c.r.color("blotch", withAlpha(darken(st.fill, 0.35f), 0.55f));
    int blotches = c.r.integer("blotches", 6, 0, 32);
    bool eyes = c.r.flag("eyes", true);
    bool crown = c.r.flag("crown", false);
    uint32_t seed = c.seed();
    float R = c.radius(st);
    // The body radius is solved backwards from R so that body, spike and knob together end exactly
    // at R. With the defaults the divisor is 1 + 0.38 + 0.14 = 1.52: R = 76 gives a body of 50,
    // spike tips at 69 and knobs of radius 7, and 69 + 7 = 76. Longer spikes therefore shrink the
    // body rather than leave the sprite.
    float rb = R / (1 + spikeLen + knob);
    float kr = rb * knob, sw = rb * 0.085f;
    // One spike as a centre line, from a root inside the body to the centre of its knob.
    struct Spike {
        Vec2 base, tip;
    };
    std::vector<Spike> sp;
    for (int i = 0; i < spikes; ++i) {
        // The half step leaves a gap at the very top, where the crown goes: 10 spikes are 36
        // degrees apart and the first is 18 degrees past straight up. With zero spikes the loop
        // does not run, so the division by the count is not reached.
        float a = -kPi / 2 + (static_cast<float>(i) + 0.5f) * 2 * kPi / static_cast<float>(spikes);
        // The root lies at 0.8 of the body radius, so the body disc, filled later, hides it and no
        // seam shows.
        sp.push_back({polar(rb * 0.8f, a), polar(rb * (1 + spikeLen), a)});
    }
    // Union of body, spikes and knobs: distances are negative inside a shape, so min joins shapes.
    // Subtracting the outline width below grows the whole union at once, which keeps outline
    // strokes out of the joints between spike and body.
    auto silhouette = [&](Vec2 p) {
        float d = sdf::circle(p, {0, 0}, rb);
        for (const Spike& s : sp)
            d = std::min({d, sdf::segment(p, s.base, s.tip, sw), sdf::circle(p, s.tip, kr)});
        return d;
    };
    float ow = st.outlineWidth;
    if (ow > 0) c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return silhouette(p) - ow; }, st.outline);
    for (const Spike& s : sp) {
        Box b{std::min(s.base.x, s.tip.x) - kr - sw, std::min(s.base.y, s.tip.y) - kr - sw,
              std::max(s.base.x, s.tip.x) + kr + sw, std::max(s.base.y, s.tip.y) + kr + sw};
        c.cv.fill(b, [&](Vec2 p) { return sdf::segment(p, s.base, s.tip, sw); }, flat(spikeColor));
        // Knobs with a radius of half a unit or less are not painted, as with a "knobSize" of 0;
        // the spike then simply ends in its own round cap.
        if (kr > 0.5f) {
            c.cv.fill(Box::around(s.tip, kr + 1), [&](Vec2 p) { return sdf::circle(p, s.tip, kr); },
                      ball(s.tip, kr, lighten(knobColor, 0.35f), darken(knobColor, 0.2f)));
        }
    }
    Color f1 = lighten(st.fill, 0.2f), f2 = st.fill2;
    c.cv.fill(Box::around({0, 0}, rb + 1), [=](Vec2 p) { return sdf::circle(p, {0, 0}, rb); },
              [=](Vec2 p, float d) {
                  // Darkens the rim on top of the ball shading. The depth -d is 0 at the edge,
                  // where the darker colour is mixed in by half, and the effect is gone at 12
                  // percent of the radius: for rb = 50 it is 0.5 at the edge, 0.25 at depth 3 and
                  // 0 from depth 6 inwards.
                  Color col = ball({0, 0}, rb, f1, f2)(p, d);
                  return mix(col, darken(f2, 0.3f), 0.5f * (1 - clamp01(-d / (rb * 0.12f))));
              });
    // The blotches come from the seed, three draws each in the order angle, distance, size. Adding
    // or reordering draws changes the look of existing recipes, while raising "blotches" only
    // appends new ones.
    Rng rng(seed);
    for (int i = 0; i < blotches; ++i) {
        float a = rng.range(0, 2 * kPi);
        float dist = rb * rng.range(0.5f, 0.78f);
        float br = rb * rng.range(0.09f, 0.17f);
        Vec2 bc = polar(dist, a);
        // A blotch can reach 0.78 + 0.17 = 0.95 of the body radius, so max intersects it with a
        // circle of 0.93 to keep it off the rim. Its paint fades to half strength at its own edge.
        c.cv.fill(Box::around(bc, br + 1),
                  [=](Vec2 p) { return std::max(sdf::circle(p, bc, br), sdf::circle(p, {0, 0}, rb * 0.93f)); },
                  [=](Vec2 p, float) { return fade(blotch, 1 - 0.5f * clamp01((p - bc).length() / br)); });
    }
    glint(c.cv, {0, 0}, rb, 0.55f);
    if (eyes) {
        Color ink = darken(st.fill2, 0.8f);
        angryEyes(c.cv, {0, -rb * 0.05f}, rb, 0.33f, ink);
        Vec2 mc{0, rb * 0.05f};
        // Angles turn from +x towards +y, which is down, so 0.3 pi to 0.7 pi is the bottom of the
        // circle and reads as a smile.
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, mc, rb * 0.42f, rb * 0.05f, kPi * 0.3f, kPi * 0.7f); },
                       ink);
    }
    if (crown) drawCrownAt(c.cv, {0, -rb * 1.02f}, rb * 0.62f, rgb(0xffd34d), rgb(0xc98a16), rgb(0xe0304a),
                           rgb(0x4a2a00), std::max(1.5f, rb * 0.05f));
}

void drawBacteria(ShapeContext& c) {
    Style st = c.style(rgb(0xf2c14e));
    // The membrane takes fill2 only if the recipe names it; otherwise it is derived from the fill,
    // whatever fill2 the style holds.
    Color membrane = c.r.has("fill2") ? st.fill2 : darken(st.fill, 0.35f);
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill, 0.72f);
        // The width follows the half height, not the half width as for the virus, because the rod
        // is drawn lying on its side.
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfH() * 0.07f), 0, 64));
    }
    int flagella = c.r.integer("flagella", 3, 0, 12);
    bool cilia = c.r.flag("cilia", true);
    Color spots = c.r.color("spots", withAlpha(darken(st.fill, 0.3f), 0.7f));
    Color hairColor = c.r.color("flagellaColor", darken(st.fill, 0.25f));
    bool eyes = c.r.flag("eyes", true);
    bool dead = c.r.flag("dead", false);
    uint32_t seed = c.seed();
    float hx = c.halfW(st), hy = c.halfH(st);
    // The left 30 percent of the width is kept for the flagella; the rod gets the rest. Its radius
    // is limited by the height less the cilia, and by the length so that it stays longer than
    // thick. For hx = 60 and hy = 30: flagLen 36, left -24, cilia 5.4, rr = min(24.6, 84 / 4.2) =
    // 20.
    float flagLen = hx * 2 * 0.3f;
    float left = -hx + flagLen, right = hx;
    float ciliaLen = cilia ? hy * 0.18f : 0.0f;
    float rr = std::min(hy - ciliaLen, (right - left) / 4.2f);
    // The right end gives way for the cilia on its cap only after rr has been set, so the cilia
    // shorten the rod here without changing its radius again. In the same example right becomes
    // 54.6, and the cap centres a and b lie at x = -4 and 34.6.
    right -= ciliaLen;
    float cy = 0;
    Vec2 a{left + rr, cy}, b{right - rr, cy};
    float ow = st.outlineWidth;
    Color ol = st.outline;

    // A short capsule. Flagella and cilia are both broken into these and share one list, so one
    // outline pass and one colour pass serve both.
    struct Seg {
        Vec2 p0, p1;
        float r;
    };
    std::vector<Seg> hairs;
    Rng rng(seed);
    for (int i = 0; i < flagella; ++i) {
        // Spreads the roots evenly from -0.5 rr to 0.5 rr; three flagella start at -0.5, 0 and 0.5
        // rr. A single one is put on the axis, since the spread would divide by flagella - 1 = 0.
        float y0 = flagella == 1 ? 0.0f : rr * 0.5f * (static_cast<float>(i) / static_cast<float>(flagella - 1) * 2 - 1);
        float phase = rng.range(0, 2 * kPi);
        float amp = rr * (dead ? 0.12f : 0.38f);
        Vec2 prev{a.x, cy + y0};
        const int n = 14;
        for (int k = 1; k <= n; ++k) {
            float t = static_cast<float>(k) / n;
            float x = a.x - (a.x - (-hx)) * t;
            // The wave is multiplied by t, so it is zero at the root and widest at the tip;
            // without that the flagella would come loose from the cell. A dead cell has a third of
            // the wave or less, and its tails sag with t squared, by 0.6 rr at the tip.
            float y = cy + y0 * (1 + t * 0.6f) + amp * std::sin(t * 2 * kPi * 1.3f + phase) * t +
                      (dead ? t * t * rr * 0.6f : 0.0f);
            Vec2 cur{x, y};
            // Tapers from 0.1 to 0.05 of the rod radius, with a floor of 0.6 so that thin tails do
            // not vanish on small sprites.
            float r = std::max(0.6f, rr * (0.1f - 0.05f * t));
            hairs.push_back({prev, cur, r});
            prev = cur;
        }
    }
    if (cilia) {
        // Short hairs around the rod, perpendicular to its outline.
        int count = std::max(8, static_cast<int>((b.x - a.x) / (rr * 0.35f)));
        // Each step adds one hair above and one below the straight part of the rod. The roots
        // start at 0.9 rr, inside the rod, and are covered when the body is filled. Dead cells
        // have these hairs at half length.
        for (int i = 0; i < count; ++i) {
            float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            float x = a.x + (b.x - a.x) * t;
            for (float side : {-1.0f, 1.0f}) {
                Vec2 p0{x, cy + side * rr * 0.9f}, p1{x + rr * 0.06f, cy + side * (rr + ciliaLen * (dead ? 0.5f : 1.0f))};
                hairs.push_back({p0, p1, std::max(0.6f, rr * 0.035f)});
            }
        }
        for (int i = 0; i < 5; ++i) {
            // Five hairs fan out over the right cap, from -72 to 72 degrees in steps of 36. The
            // left cap gets none, as the flagella leave from there.
            float ang = -kPi * 0.4f + kPi * 0.8f * static_cast<float>(i) / 4.0f;
            hairs.push_back({b + polar(rr * 0.9f, ang), b + polar(rr + ciliaLen, ang), std::max(0.6f, rr * 0.035f)});
        }
    }
    auto body = [=](Vec2 p) { return sdf::segment(p, a, b, rr); };
    auto segBox = [](const Seg& s, float grow) {
        return Box{std::min(s.p0.x, s.p1.x) - s.r - grow, std::min(s.p0.y, s.p1.y) - s.r - grow,
                   std::max(s.p0.x, s.p1.x) + s.r + grow, std::max(s.p0.y, s.p1.y) + s.r + grow};
    };
    // Outlines of hairs and rod go down first, then hair colour, then the body. In another order a
    // hair's outline would cut across the body or across its neighbours. Hairs get a thinner
    // outline, 0.6 of the width but at least 1, so that they are not swamped by it.
    if (ow > 0) {
        float hw = std::max(1.0f, ow * 0.6f);
        for (const Seg& s : hairs)
            c.cv.fillColor(segBox(s, hw), [&](Vec2 p) { return sdf::segment(p, s.p0, s.p1, s.r) - hw; }, ol);
        c.cv.fillColor(Box::around({(a.x + b.x) / 2, cy}, (b.x - a.x) / 2 + rr + ow, rr + ow),
                       [&](Vec2 p) { return body(p) - ow; }, ol);
    }
    for (const Seg& s : hairs)
        c.cv.fillColor(segBox(s, 0), [&](Vec2 p) { return sdf::segment(p, s.p0, s.p1, s.r); }, hairColor);
    Color top = lighten(st.fill, 0.25f), bottom = darken(st.fill, 0.2f);
    c.cv.fill(Box::around({(a.x + b.x) / 2, cy}, (b.x - a.x) / 2 + rr, rr), body, [=](Vec2 p, float d) {
        Color col = mix(top, bottom, clamp01((p.y - cy + rr) / (2 * rr)));
        // Blends the vertical gradient into the membrane near the edge. With rr = 20 a point 5.2
        // or more inside shows pure cytoplasm, and one within 2 of the edge shows pure membrane.
        return mix(col, membrane, smoothstep(-rr * 0.26f, -rr * 0.1f, d));
    });
    // Granules in the cytoplasm.
    for (int i = 0; i < 7; ++i) {
        // The x range stops short of the right end, where the face is. The braces matter: they
        // evaluate x before y, so the draws have a fixed order. The generator is the one that gave
        // the flagella their phases, one draw each, so changing "flagella" also moves the
        // granules, while "dead" leaves them in place.
        Vec2 gc{rng.range(a.x - rr * 0.3f, b.x - rr * 0.6f), cy + rng.range(-rr * 0.45f, rr * 0.5f)};
        float gr = rr * rng.range(0.08f, 0.15f);
        c.cv.fillColor(Box::around(gc, gr + 1), [=](Vec2 p) { return sdf::circle(p, gc, gr); }, spots);
    }
    Vec2 h0 = a + Vec2{rr * 0.1f, -rr * 0.52f}, h1 = b + Vec2{-rr * 0.2f, -rr * 0.52f};
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::segment(p, h0, h1, rr * 0.11f); }, withAlpha(kWhite, 0.45f));
    if (eyes) {
        Color ink = darken(st.fill, 0.85f);
        // The face sits at the right end, away from the flagella, and the live eyes look right, so
        // the cell appears to swim that way.
        Vec2 ec = b + Vec2{-rr * 0.2f, -rr * 0.05f};
        if (dead) crossEyes(c.cv, ec, rr * 1.3f, 0.3f, ink);
        else roundEyes(c.cv, ec, rr * 1.3f, 0.3f, 1.0f, ink);
        // The live mouth is the lower part of a circle, a smile; the dead one is the upper part of
        // a circle whose centre is moved down, a frown.
        Vec2 mc = ec + Vec2{0, rr * 0.3f};
        if (dead)
            c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, mc + Vec2{0, rr * 0.3f}, rr * 0.25f, rr * 0.05f, -kPi * 0.8f, -kPi * 0.2f); }, ink);
        else
            c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, mc - Vec2{0, rr * 0.1f}, rr * 0.28f, rr * 0.06f, kPi * 0.2f, kPi * 0.8f); }, ink);
    }
}

void drawMite(ShapeContext& c) {
    Style st = c.style(rgb(0xd0603a));
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill, 0.75f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.035f), 0, 64));
    }
    Color legColor = c.r.color("legColor", darken(st.fill, 0.45f));
    Color pattern = c.r.color("pattern", withAlpha(darken(st.fill, 0.4f), 0.85f));
    bool eyes = c.r.flag("eyes", true);
    bool dead = c.r.flag("dead", false);
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Color ol = st.outline;
    Vec2 bc{0, 0.14f * R};
    Vec2 brad{0.5f * R, 0.54f * R};
    Vec2 hc{0, -0.5f * R};
    float hr = 0.22f * R;
    // Joints of the four right-hand legs, from front to back, as fractions of R measured from the
    // sprite centre. Multiplying x by side gives the left legs. The three tables are read with the
    // same index, so their rows must stay in step.
    const std::array<Vec2, 4> attach{{{0.28f, -0.22f}, {0.4f, -0.0f}, {0.4f, 0.24f}, {0.28f, 0.5f}}};
    const std::array<Vec2, 4> knee{{{0.62f, -0.5f}, {0.8f, -0.2f}, {0.8f, 0.28f}, {0.6f, 0.66f}}};
    const std::array<Vec2, 4> foot{{{0.7f, -0.94f}, {0.98f, -0.34f}, {0.98f, 0.5f}, {0.7f, 0.98f}}};
    struct Seg {
        Vec2 p0, p1;
        float r;
    };
    // Holds two segments for each of the eight legs, plus the two mouthparts, which thus get the
    // same outline, colour and rounded tip.
    std::vector<Seg> legs;
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 4; ++i) {
            Vec2 at{side * attach[i].x * R, attach[i].y * R};
            Vec2 kn{side * knee[i].x * R, knee[i].y * R}, ft{side * foot[i].x * R, foot[i].y * R};
            // Replaces the knee and foot from the tables with points relative to the body joint.
            // The front right leg then runs from (0.28, -0.22) through (0.48, -0.26) to (0.42,
            // -0.10), in units of R.
            if (dead) {
                // Legs folded in against the body.
                kn = at + Vec2{side * 0.2f * R, -0.04f * R};
                ft = kn + Vec2{-side * 0.06f * R, 0.16f * R};
            }
            legs.push_back({at, kn, 0.06f * R});
            legs.push_back({kn, ft, 0.045f * R});
        }
    }
    // Mouthparts in front of the head.
    for (float side : {-1.0f, 1.0f})
        legs.push_back({hc + Vec2{side * 0.08f * R, -0.12f * R}, hc + Vec2{side * 0.15f * R, -0.3f * R}, 0.045f * R});
    auto bodySdf = [=](Vec2 p) { return sdf::ellipse(p, bc, brad); };
    auto headSdf = [=](Vec2 p) { return sdf::circle(p, hc, hr); };
    if (ow > 0) {
        for (const Seg& s : legs)
            c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return sdf::segment(p, s.p0, s.p1, s.r) - ow; }, ol);
        // Head and body are outlined as one union, so no outline runs between them where they
        // meet.
        c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::min(bodySdf(p), headSdf(p)) - ow; }, ol);
    }
    for (const Seg& s : legs) {
        c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return sdf::segment(p, s.p0, s.p1, s.r); }, legColor);
        // A slightly wider, lighter bead at the end of each segment marks knees and feet and hides
        // the step in thickness between the upper and the lower leg.
        c.cv.fillColor(Box::around(s.p1, s.r * 1.4f), [&](Vec2 p) { return sdf::circle(p, s.p1, s.r * 1.15f); },
                       lighten(legColor, 0.15f));
    }
    // The head must come before the body: it reaches down to -0.28 R while the body starts at -0.4
    // R, and the overlap is meant to show the body in front.
    c.cv.fill(Box::around(hc, hr + 1), headSdf, ball(hc, hr, lighten(st.fill2, 0.2f), darken(st.fill2, 0.3f)));
    c.cv.fill(Box::around(bc, brad.x + 1, brad.y + 1), bodySdf,
              [=](Vec2 p, float d) {
                  Color col = ball(bc, brad.x, lighten(st.fill, 0.22f), darken(st.fill, 0.3f))(p, d);
                  return col;
              });
    // Back markings: a spine stripe and paired spots.
    c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::segment(p, bc + Vec2{0, -0.3f * R}, bc + Vec2{0, 0.36f * R}, 0.045f * R); }, pattern);
    const std::array<Vec2, 3> spotsAt{{{0.22f, -0.16f}, {0.27f, 0.1f}, {0.18f, 0.34f}}};
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            Vec2 sc = bc + Vec2{side * spotsAt[i].x * R, spotsAt[i].y * R};
            // The spots shrink towards the rear: 0.085, 0.07 and 0.055 of R.
            float sr = (0.085f - 0.015f * static_cast<float>(i)) * R;
            c.cv.fillColor(Box::around(sc, sr + 1), [=](Vec2 p) { return sdf::circle(p, sc, sr); }, pattern);
        }
    }
    glint(c.cv, bc, brad.x, 0.5f);
    if (eyes) {
        Color ink = kInk;
        Vec2 ec = hc + Vec2{0, -0.02f * R};
        if (dead) {
            crossEyes(c.cv, ec, hr, 0.45f, kWhite);
        } else {
            for (float side : {-1.0f, 1.0f}) {
                Vec2 e = ec + Vec2{side * 0.45f * hr, 0};
                float er = hr * 0.3f;
                // Live eyes are built here rather than with roundEyes, because they have a
                // coloured ball and a tall, narrow pupil.
                part(c.cv, Box::around(e, er + 3), [=](Vec2 p) { return sdf::circle(p, e, er); },
                     flat(rgb(0xfff2a8)), ink, std::max(1.0f, hr * 0.08f));
                Vec2 pc = e + Vec2{0, er * 0.2f};
                c.cv.fillColor(Box::around(pc, er), [=](Vec2 p) { return sdf::ellipse(p, pc, {er * 0.32f, er * 0.6f}); }, ink);
            }
        }
    }
}

void drawSplat(ShapeContext& c) {
    Style st = c.style(rgb(0x8a8f99));
    Color centre = c.r.has("fill2") ? st.fill2 : lighten(st.fill, 0.35f);
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill, 0.6f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.03f), 0, 64));
    }
    int points = c.r.integer("points", 9, 3, 32);
    uint32_t seed = c.seed();
    float R = c.radius(st);
    Rng rng(seed);
    float rc = 0.42f * R;
    // Phases of the two ripples on the central blob. They are drawn before the drops, so the order
    // of these calls is part of what a seed looks like.
    float ph1 = rng.range(0, 6.28f), ph2 = rng.range(0, 6.28f);
    // A blob at the end of an arm. An r of 0 marks a loose droplet with no arm, for which from and
    // to are the same point.
    struct Drop {
        Vec2 from, to;
        float r, tipR;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < points; ++i) {
        // Arms are evenly spaced and then shifted by up to 0.25 radians. With 9 points the spacing
        // is about 0.70, so two neighbours stay at least about 0.2 apart.
        float a = static_cast<float>(i) * 2 * kPi / static_cast<float>(points) + rng.range(-0.25f, 0.25f);
        float len = R * rng.range(0.62f, 0.88f);
        float tipR = R * rng.range(0.07f, 0.12f);
        // The tip centre is pulled in by its own radius, so the arm ends at len, at most 0.88 R.
        drops.push_back({polar(rc * 0.6f, a), polar(len - tipR, a), rc * 0.16f, tipR});
    }
    // Four loose droplets lie beyond most arm tips; the farthest reaches 0.93 + 0.07 = 1 times R,
    // the limit of the shape.
    for (int i = 0; i < 4; ++i) {
        float a = rng.range(0, 2 * kPi);
        Vec2 p = polar(R * rng.range(0.78f, 0.93f), a);
        drops.push_back({p, p, 0, R * rng.range(0.04f, 0.07f)});
    }
    auto shape = [&](Vec2 p) {
        float ang = std::atan2(p.y, p.x);
        // The blob radius varies with the angle by up to 19 percent. The multipliers 5 and 9 must
        // be whole numbers: atan2 jumps from pi to -pi on the left side, and a fractional one
        // would leave a visible notch there.
        float d = p.length() - rc * (1 + 0.12f * std::sin(5 * ang + ph1) + 0.07f * std::sin(9 * ang + ph2));
        for (const Drop& dr : drops) {
            // Loose droplets skip the arm and add just their circle.
            if (dr.r > 0) d = std::min(d, sdf::segment(p, dr.from, dr.to, dr.r));
            d = std::min(d, sdf::circle(p, dr.to, dr.tipR));
        }
        return d;
    };
    part(c.cv, c.cv.all(), shape, [=](Vec2 p, float) { return mix(centre, st.fill, clamp01(p.length() / R * 1.4f)); },
         st.outline, st.outlineWidth);
    crossEyes(c.cv, {0, -rc * 0.1f}, rc, 0.38f, darken(st.fill, 0.65f));
}

void drawDrone(ShapeContext& c) {
    Style st = c.style(rgb(0x7a6cf0));
    Color eye = c.r.has("fill2") ? st.fill2 : rgb(0x48f0ff);
    if (!c.r.has("outline")) {
        st.outline = darken(st.fill, 0.7f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, c.cv.halfW() * 0.05f), 0, 64));
    }
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Color ol = st.outline;
    Vec2 bc{0, 0.08f * R};
    float br = 0.56f * R;
    Color fin = lighten(st.fill, 0.35f);
    // The fins are drawn first so that the body covers their inner ends: they start about 0.44 R
    // from the axis, and the body reaches 0.56 R. The tilt changes sign with side to keep them
    // mirrored.
    for (float side : {-1.0f, 1.0f}) {
        Vec2 fc = bc + Vec2{side * 0.72f * R, -0.12f * R};
        float ang = side * 0.35f;
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::ellipse(rotated(p - fc, ang), {0, 0}, {0.28f * R, 0.12f * R}); },
             vgrad(lighten(fin, 0.3f), fin, fc.y - 0.12f * R, fc.y + 0.12f * R), ol, ow);
    }
    // The antenna starts on the top edge of the body and leans right. The body is painted after it
    // and hides the lower end; the bulb shares the eye colour.
    Vec2 a0 = bc + Vec2{0, -br}, a1 = bc + Vec2{0.12f * R, -0.88f * R};
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::segment(p, a0, a1, 0.04f * R); }, flat(darken(st.fill, 0.3f)), ol, ow);
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, a1, 0.09f * R); }, flat(eye), ol, ow);
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, bc, br); },
         ball(bc, br, lighten(st.fill, 0.3f), darken(st.fill, 0.35f)), ol, ow);
    // Little bumps underneath, like a germ's cilia.
    for (int i = -2; i <= 2; ++i) {
        // Straight down is pi / 2, and the bumps sit 0.38 radians apart around it. They come after
        // the body and so overlap its lower edge.
        Vec2 tc = bc + polar(br * 0.98f, kPi / 2 + static_cast<float>(i) * 0.38f);
        part(c.cv, Box::around(tc, 0.2f * R), [=](Vec2 p) { return sdf::circle(p, tc, 0.08f * R); }, flat(darken(st.fill, 0.2f)), ol, ow * 0.7f);
    }
    Vec2 ec = bc + Vec2{0, -0.02f * R};
    float er = 0.3f * R;
    part(c.cv, Box::around(ec, er + ow + 1), [=](Vec2 p) { return sdf::circle(p, ec, er); }, flat(kWhite), ol, ow);
    // White, iris and pupil are stacked in this order, each smaller than the last. The iris
    // reaches at most 0.1 + 0.62 = 0.72 of the eye radius from the centre, so a white ring
    // remains.
    c.cv.fill(Box::around(ec, er), [=](Vec2 p) { return sdf::circle(p, ec + Vec2{0, er * 0.1f}, er * 0.62f); },
              ball(ec, er * 0.6f, lighten(eye, 0.3f), darken(eye, 0.4f)));
    Vec2 pc = ec + Vec2{0, er * 0.12f};
    c.cv.fillColor(Box::around(pc, er), [=](Vec2 p) { return sdf::circle(p, pc, er * 0.28f); }, kInk);
    glint(c.cv, bc, br, 0.5f);
}

void drawCharacter(ShapeContext& c) {
    Style st = c.style(rgb(0x2e8b57), nullptr, kInk, 0);
    // The style call above uses a default width of 0, which is replaced here by one that fits the
    // sprite. An "outlineWidth" written in the recipe is left alone, so an explicit 0 still gives
    // a bust without outlines.
    if (st.outlineWidth <= 0 && !c.r.has("outlineWidth")) st.outlineWidth = std::max(1.5f, c.cv.halfW() * 0.03f);
    Color skin = c.r.color("skin", rgb(0xf1c6a0));
    Color body = c.r.color("body", st.fill);
    Color body2 = c.r.color("body2", st.fill2);
    std::string hat = c.r.choice("hat", "none", {"none", "tophat", "hood", "horns", "crown"});
    Color hatColor = c.r.color("hatColor", rgb(0x1d1d28));
    Color hat2 = c.r.color("hat2", rgb(0xd4a63a));
    std::string eyes = c.r.choice("eyes", "round", {"round", "glow", "angry"});
    Color eyeColor = c.r.color("eyeColor", kInk);
    std::string mouth = c.r.choice("mouth", "smile", {"smile", "grin", "frown", "none"});
    // Clear means absent: beard, moustache and hair are drawn only when their alpha is above 0, so
    // giving a colour is what switches them on.
    Color beard = c.r.color("beard", kClear);
    Color moustache = c.r.color("moustache", kClear);
    Color hair = c.r.color("hair", kClear);
    bool monocle = c.r.flag("monocle", false);
    std::string outfit = c.r.choice("outfit", "plain", {"plain", "bowtie", "armour", "cloak"});
    float R = c.radius(st);
    float ow = st.outlineWidth;
    Color ol = st.outline;
    float bottom = c.cv.halfH();
    Vec2 hc{0, -0.12f * R};
    float hr = 0.42f * R;

    // The hood is drawn in two stages. This back part goes down before everything else, to show
    // around the head; the rim and the shadow follow after the face is painted.
    if (hat == "hood") {
        Vec2 hoodC = hc + Vec2{0, -0.02f * R};
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::ellipse(p, hoodC, {0.6f * R, 0.64f * R}); },
             ball(hoodC, 0.6f * R, lighten(hatColor, 0.15f), darken(hatColor, 0.35f)), ol, ow);
    }
    // Shoulders, cut flat by the bottom of the sprite.
    auto shoulders = [=](Vec2 p) {
        // The max with the second term cuts off what lies lower than half a unit above the bottom
        // edge. The box itself runs on to 1.24 R.
        return std::max(sdf::box(p, {0, 0.82f * R}, {0.86f * R, 0.42f * R}, 0.38f * R), p.y - bottom + 0.5f);
    };
    // A cloak takes the hat colour, so that it matches a hood.
    Color cloth = outfit == "cloak" ? hatColor : body;
    part(c.cv, c.cv.all(), shoulders, vgrad(lighten(cloth, 0.15f), darken(cloth, 0.25f), 0.4f * R, R), ol, ow);
    // The neck overlaps the shoulders below, and its top is covered by the head, which reaches
    // down to 0.3 R.
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, {0, 0.36f * R}, {0.15f * R, 0.14f * R}, 0.04f * R); },
         flat(darken(skin, 0.2f)), ol, ow);
    if (outfit == "bowtie") {
        // Shirt front and a bow tie.
        std::vector<Vec2> shirt{{-0.2f * R, 0.46f * R}, {0.2f * R, 0.46f * R}, {0, 0.95f * R}};
        // The shirt triangle is intersected with the shoulders, so it cannot show outside the
        // clothes.
        c.cv.fillColor(c.cv.all(), [&](Vec2 p) { return std::max(sdf::polygon(p, shirt), shoulders(p)); }, kWhite);
        Vec2 tc{0, 0.52f * R};
        std::vector<Vec2> bow{{-0.2f * R, 0.42f * R}, {0, 0.52f * R}, {-0.2f * R, 0.62f * R}, {0.2f * R, 0.42f * R},
                              {0, 0.52f * R}, {0.2f * R, 0.62f * R}};
        for (int k = 0; k < 2; ++k) {
            // Three points for each half of the bow, with the tips meeting at the knot. The lambda
            // copies only the pointer, so bow must stay alive and unchanged while part runs.
            const Vec2* v = bow.data() + 3 * k;
            part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::polygon(p, v, 3) - 0.02f * R; }, flat(body2), ol, ow);
        }
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, tc, 0.06f * R); }, flat(darken(body2, 0.2f)), ol, ow);
    } else if (outfit == "armour") {
        for (float side : {-1.0f, 1.0f}) {
            Vec2 pc{side * 0.62f * R, 0.62f * R};
            // The second term cuts the shoulder plate flat at 0.78 R, leaving a dome.
            part(c.cv, c.cv.all(), [=](Vec2 p) { return std::max(sdf::circle(p, pc, 0.3f * R), p.y - 0.78f * R); },
                 ball(pc, 0.3f * R, lighten(body2, 0.3f), darken(body2, 0.3f)), ol, ow);
        }
        Vec2 ec{0, 0.75f * R};
        // The sum of the two offsets gives a diamond. It is not a true distance: it rises by about
        // 1.41 per unit straight across an edge, so widths measured with it come out narrower than
        // on a circle.
        part(c.cv, c.cv.all(), [=](Vec2 p) { return std::abs(p.x - ec.x) + std::abs(p.y - ec.y) - 0.13f * R; },
             flat(rgb(0xffd34d)), ol, ow);
    } else if (outfit == "cloak") {
        Vec2 cc{0, 0.5f * R};
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, cc, 0.09f * R); },
             ball(cc, 0.09f * R, lighten(body2, 0.4f), darken(body2, 0.2f)), ol, ow);
    }
    // Head.
    part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, hc, hr); },
         ball(hc, hr, lighten(skin, 0.15f), darken(skin, 0.22f)), ol, ow);
    if (hair.a > 0) {
        // Hair is the head circle minus a slightly smaller circle moved down by 0.18 R, which
        // leaves a cap about 0.2 R thick at the top and thinning out along the sides.
        part(c.cv, c.cv.all(), [=](Vec2 p) { return std::max(sdf::circle(p, hc, hr), -(sdf::circle(p, hc + Vec2{0, 0.18f * R}, hr * 0.95f))); },
             flat(hair), ol, ow * 0.7f);
    }
    if (hat == "hood") {
        // The face sits in the hood's shadow.
        c.cv.fill(c.cv.all(), [=](Vec2 p) { return sdf::circle(p, hc, hr); },
                  [=](Vec2 p, float) { return withAlpha(kBlack, 0.55f * (1 - clamp01((p.y - (hc.y - hr)) / (1.6f * hr)))); });
        // The rim runs over the upper half of the head, as angles from pi to 2 pi point upwards.
        // Eyes are drawn later, so neither rim nor shadow dims a glowing eye.
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::arc(p, hc + Vec2{0, 0.06f * R}, hr * 1.02f, 0.08f * R, kPi * 0.95f, kPi * 2.05f); },
             vgrad(lighten(hatColor, 0.2f), hatColor, hc.y - hr, hc.y), ol, ow);
    }
    if (beard.a > 0) {
        auto beardSdf = [=](Vec2 p) {
            // The beard is an ellipse with everything above hc.y + 0.02 R removed. The next line
            // cuts a hole around the mouth; its centre, 0.14 R below the head centre, matches mc
            // further down, so the two must move together.
            float d = std::max(sdf::ellipse(p, hc + Vec2{0, 0.16f * R}, {0.44f * R, 0.46f * R}), -(p.y - (hc.y + 0.02f * R)));
            return std::max(d, -sdf::ellipse(p, hc + Vec2{0, 0.14f * R}, {0.12f * R, 0.06f * R}));
        };
        part(c.cv, c.cv.all(), beardSdf, vgrad(lighten(beard, 0.15f), darken(beard, 0.2f), hc.y, hc.y + 0.6f * R), ol, ow);
    }
    // Eyes.
    Vec2 el{-0.16f * R, hc.y - 0.02f * R}, er{0.16f * R, hc.y - 0.02f * R};
    for (Vec2 e : {el, er}) {
        if (eyes == "glow") {
            c.cv.field(Box::around(e, 0.2f * R), [=](Vec2 p) {
                float d = sdf::ellipse(p, e, {0.09f * R, 0.045f * R});
                // Solid inside the eye, with a halo outside that falls off with the square: 0.7 at
                // the edge, 0.175 at a distance of 0.05 R and 0 at 0.1 R. Eye and halo together
                // reach 0.19 R, just inside the box of 0.2 R.
                float a = d <= 0 ? 1.0f : std::pow(1 - clamp01(d / (0.1f * R)), 2.0f) * 0.7f;
                return withAlpha(d <= 0 ? lighten(eyeColor, 0.5f) : eyeColor, a);
            });
        } else {
            part(c.cv, Box::around(e, 0.14f * R), [=](Vec2 p) { return sdf::ellipse(p, e, {0.085f * R, 0.1f * R}); },
                 flat(kWhite), ol, ow * 0.7f);
            Vec2 pc = e + Vec2{0.01f * R, 0.02f * R};
            c.cv.fillColor(Box::around(pc, 0.06f * R), [=](Vec2 p) { return sdf::circle(p, pc, 0.045f * R); }, eyeColor);
            if (eyes == "angry") {
                // The side comes from the sign of x, as the loop runs over the eye centres. The
                // brows slope towards the nose as in angryEyes, and match the beard when there is
                // one.
                float side = e.x < 0 ? -1.0f : 1.0f;
                Vec2 b0 = e + Vec2{side * 0.12f * R, -0.16f * R}, b1 = e + Vec2{-side * 0.09f * R, -0.09f * R};
                c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::segment(p, b0, b1, 0.035f * R); },
                               beard.a > 0 ? darken(beard, 0.3f) : kInk);
            }
        }
    }
    if (monocle) {
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, er, 0.14f * R, 0.02f * R, -kPi, kPi); }, hat2);
        // The cord starts on the lower right of the ring, and its far end is fixed on the bust,
        // not relative to the eye.
        Vec2 m0 = er + Vec2{0.1f * R, 0.1f * R}, m1 = {0.3f * R, 0.45f * R};
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::segment(p, m0, m1, 0.012f * R); }, hat2);
    }
    Vec2 mc = hc + Vec2{0, 0.14f * R};
    if (mouth == "smile") {
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, mc - Vec2{0, 0.08f * R}, 0.14f * R, 0.025f * R, kPi * 0.2f, kPi * 0.8f); }, kInk);
    } else if (mouth == "grin") {
        // A grin is a circle with the part above a line just over mc removed, leaving a half moon;
        // smile and frown are plain arcs.
        auto g = [=](Vec2 p) { return std::max(sdf::circle(p, mc - Vec2{0, 0.04f * R}, 0.15f * R), -(p.y - mc.y + 0.02f * R)); };
        part(c.cv, c.cv.all(), g, flat(kWhite), ol, ow * 0.8f);
    } else if (mouth == "frown") {
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::arc(p, mc + Vec2{0, 0.1f * R}, 0.12f * R, 0.025f * R, -kPi * 0.8f, -kPi * 0.2f); }, kInk);
    }
    if (moustache.a > 0) {
        // The two halves are tilted in opposite directions and overlap in the middle. They come
        // after the mouth and may cover its upper part.
        for (float side : {-1.0f, 1.0f}) {
            Vec2 mcs = mc + Vec2{side * 0.1f * R, -0.05f * R};
            float ang = side * 0.35f;
            part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::ellipse(rotated(p - mcs, ang), {0, 0}, {0.12f * R, 0.045f * R}); },
                 flat(moustache), ol, ow * 0.7f);
        }
    }
    // Hats go on last.
    if (hat == "tophat") {
        float brimY = hc.y - hr * 0.78f;
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, {0, brimY - 0.3f * R}, {0.3f * R, 0.3f * R}, 0.04f * R); },
             vgrad(lighten(hatColor, 0.2f), hatColor, brimY - 0.6f * R, brimY), ol, ow);
        // The hat band is intersected with the same rounded box as the hat, so it cannot stick out
        // at the sides. The brim is drawn after it and covers the joint.
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return std::max(sdf::box(p, {0, brimY - 0.1f * R}, {0.3f * R, 0.07f * R}), sdf::box(p, {0, brimY - 0.3f * R}, {0.3f * R, 0.3f * R}, 0.04f * R)); }, hat2);
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, {0, brimY}, {0.52f * R, 0.055f * R}, 0.05f * R); },
             flat(lighten(hatColor, 0.1f)), ol, ow);
    } else if (hat == "horns") {
        for (float side : {-1.0f, 1.0f}) {
            // Horn outline from the root out to the tip and back, mirrored by side. Both horns
            // precede the helmet, which hides their roots.
            std::vector<Vec2> horn{{side * 0.3f * R, hc.y - 0.26f * R}, {side * 0.6f * R, hc.y - 0.36f * R},
                                   {side * 0.8f * R, hc.y - 0.62f * R}, {side * 0.82f * R, hc.y - 0.92f * R},
                                   {side * 0.64f * R, hc.y - 0.6f * R}, {side * 0.36f * R, hc.y - 0.5f * R}};
            part(c.cv, c.cv.all(), [&](Vec2 p) { return sdf::polygon(p, horn); },
                 vgrad(hat2, darken(hat2, 0.25f), hc.y - 0.9f * R, hc.y - 0.3f * R), ol, ow);
        }
        // The helmet is a circle 6 percent wider than the head, cut off just above the head centre
        // so the eyes stay free; the band and then the nose guard go over its edge.
        auto helm = [=](Vec2 p) { return std::max(sdf::circle(p, hc, hr * 1.06f), p.y - (hc.y - 0.06f * R)); };
        part(c.cv, c.cv.all(), helm, ball(hc, hr, lighten(hatColor, 0.35f), darken(hatColor, 0.3f)), ol, ow);
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, {0, hc.y - 0.08f * R}, {hr * 1.08f, 0.05f * R}, 0.03f * R); },
             flat(darken(hatColor, 0.2f)), ol, ow);
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, {0, hc.y - 0.0f * R}, {0.04f * R, 0.16f * R}, 0.02f * R); },
             flat(darken(hatColor, 0.2f)), ol, ow * 0.7f);
    } else if (hat == "crown") {
        drawCrownAt(c.cv, {0, hc.y - hr * 1.05f}, 0.34f * R, hatColor, darken(hatColor, 0.3f), hat2, ol, ow);
    }
}

}  // namespace

}  // namespace game::art

// These strings are the shape names under which the registry finds the drawing functions. The
// functions are local to this source file, so a new creature cannot be reached until it has a line
// here.
void game::registerCreatureShapes(engine::ShapeRegistry& registry) {
    using namespace art;
    registry.add("virus", drawVirus);
    registry.add("bacteria", drawBacteria);
    registry.add("mite", drawMite);
    registry.add("splat", drawSplat);
    registry.add("drone", drawDrone);
    registry.add("character", drawCharacter);
}
