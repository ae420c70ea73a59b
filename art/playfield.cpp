// The player's side of the playfield: the capsule the player steers, its shots (bolt, sword) and the
// tissue that bounds the playfield above and below.
//
//   pill, capsule     two-colour capsule; "vertical" (default: the longer side), "highlight".
//   bolt              energy bolt: fill glow colour, fill2 core.
//   sword             blade (tip up), fill2 guard, "grip", "hilt".
//   membrane          floor/ceiling band: "edge" (top, bottom: the side facing the playfield), "bumps".
#include "art/paint.hpp"
#include "art/register.hpp"

namespace game::art {

using namespace engine;
using namespace engine::art;

namespace {

// The outline is settled first, then all geometry is worked out in axes turned to the capsule's
// length, so one body serves both orientations. With y growing downwards, fill takes the top half
// when vertical and the left half when horizontal; fill2 takes the other.
void drawPill(ShapeContext& c) {
    Color red = rgb(0xe8434f);
    Color white = rgb(0xf4f4f8);
    Style st = c.style(red, &white);
    bool vertical = c.r.flag("vertical", c.cv.halfH() > c.cv.halfW());
    bool highlight = c.r.flag("highlight", true);
    // Without an outline of its own, the capsule gets one darkened from the blend of its two
    // colours. This has to come before halfW and halfH, which are given the style.
    if (!c.r.has("outline")) {
        st.outline = darken(mix(st.fill, st.fill2, 0.5f), 0.6f);
        st.outlineWidth = static_cast<float>(c.r.number("outlineWidth", std::max(1.5f, std::min(c.cv.halfW(), c.cv.halfH()) * 0.09f), 0, 64));
    }
    float hx = c.halfW(st), hy = c.halfH(st);
    // Work along the long axis as "a" and across it as "b", whatever the orientation.
    float ha = vertical ? hy : hx, hb = vertical ? hx : hy;
    // The cap radius is bounded by both half-sides so the segment below never turns inside out.
    // With ha 20 and hb 10 it runs from -10 to 10 and its caps reach 20; with ha 10 and hb 20 it
    // shrinks to a point and draws a circle.
    float rad = std::min(hb, ha);
    // Swapping x and y keeps lengths, so distances measured in the turned axes are still true
    // ones.
    auto toAb = [vertical](Vec2 p) { return vertical ? Vec2{p.y, p.x} : Vec2{p.x, p.y}; };
    auto s = [=](Vec2 p) {
        Vec2 q = toAb(p);
        return sdf::segment(q, {-ha + rad, 0}, {ha - rad, 0}, rad);
    };
    Color f1 = st.fill, f2 = st.fill2;
    part(c.cv, Box::around({0, 0}, hx, hy), s, [=](Vec2 p, float) {
        Vec2 q = toAb(p);
        Color base = q.x < 0 ? f1 : f2;
        float u = clamp01(q.y / rad * 0.5f + 0.5f);          // 0 lit side, 1 shadow side
        // Brightness falls from 1.08 on the lit side through about 0.97 on the axis to 0.63 in
        // shadow; the part above 1 is why each channel is capped below.
        float lum = 1.08f - 0.45f * u * u;
        Color col{std::min(1.0f, base.r * lum), std::min(1.0f, base.g * lum), std::min(1.0f, base.b * lum), base.a};
        // A darker seam where the halves meet.
        float seam = 1 - smoothstep(0.0f, std::max(1.0f, rad * 0.08f), std::abs(q.x));
        return mix(col, darken(mix(f1, f2, 0.5f), 0.45f), seam * 0.7f);
    }, st.outline, st.outlineWidth);
    if (highlight) {
        // Negative b is the lit side: left when vertical, top when horizontal.
        float off = -rad * 0.45f;
        Vec2 a = {-ha + rad * 0.9f, off}, b = {ha - rad * 0.9f, off};
        float hr = rad * 0.16f;
        c.cv.fill(c.cv.all(), [=](Vec2 p) { return sdf::segment(toAb(p), a, b, hr); },
                  [=](Vec2 p, float) {
                      float k = 1 - std::abs(toAb(p).x) / ha;
                      return withAlpha(kWhite, 0.25f + 0.45f * k);
                  });
    }
}

// Unlike drawPill, the long axis here is y, with the front at -ha. The shape is the union of an
// ellipse and a pointed kite.
void drawBolt(ShapeContext& c) {
    Color cyan = rgb(0x49e6ff);
    Style st = c.style(cyan, &kWhite);
    float hx = c.halfW(st), hy = c.halfH(st);
    bool vertical = hy >= hx;
    float ha = vertical ? hy : hx, hb = vertical ? hx : hy;
    // A quarter turn rather than a swap: a horizontal bolt points right, since p.x = ha maps to
    // q.y = -ha.
    auto toAb = [vertical](Vec2 p) { return vertical ? Vec2{p.x, p.y} : Vec2{p.y, -p.x}; };
    // A teardrop: pointed at the front (top when vertical), round at the back.
    std::vector<Vec2> v{{0, -ha}, {hb * 0.55f, -ha * 0.1f}, {0, ha * 0.25f}, {-hb * 0.55f, -ha * 0.1f}};
    float br = hb * 0.9f;
    auto outer = [=](Vec2 p) {
        Vec2 q = toAb(p);
        // The ellipse spans -0.6 ha to ha, so the tip beyond it comes from the kite alone.
        float tail = sdf::ellipse(q, {0, ha * 0.2f}, {br, ha * 0.8f});
        return std::min(tail, sdf::polygon(q, v));
    };
    Color fill = st.fill, core = st.fill2;
    c.cv.fill(c.cv.all(), outer, [=](Vec2 p, float d) {
        // d is negative inside, so k grows from 0 at the rim to 1 at a depth of 0.6 hb.
        float k = clamp01(-d / (hb * 0.6f));
        Vec2 q = toAb(p);
        return mix(withAlpha(fill, fill.a * 0.75f), core, k * (1 - clamp01(std::abs(q.y) / ha) * 0.3f));
    });
    c.cv.fill(c.cv.all(), [=](Vec2 p) { return sdf::ellipse(toAb(p), {0, ha * 0.15f}, {hb * 0.32f, ha * 0.62f}); },
              flat(withAlpha(core, 0.9f)));
}

// Parts are painted back to front: grip, pommel, blade, guard, jewel. The guard must follow the
// blade to cover its square base.
void drawSword(ShapeContext& c) {
    Color steel = rgb(0xdfe8f2), gold = rgb(0xf2b632);
    Style st = c.style(steel, &gold, rgb(0x1b2030), 0);
    // An outlineWidth given as 0 is respected; only a missing one is replaced.
    if (st.outlineWidth <= 0 && !c.r.has("outlineWidth")) st.outlineWidth = std::max(1.5f, c.cv.halfW() * 0.06f);
    Color grip = c.r.color("grip", rgb(0x6b3d2a));
    bool hilt = c.r.flag("hilt", true);
    float hx = c.halfW(st), hy = c.halfH(st);
    // bw is half the blade's width. The hy limit keeps the tip at most 0.44 hy long, so the
    // shoulders stay above the guard and the polygon keeps its shape.
    float bw = std::min(hx * (hilt ? 0.36f : 0.8f), hy * 0.2f);
    float guardY = hilt ? hy * 0.38f : hy;
    float tipY = -hy;
    float tipLen = bw * 2.2f;
    std::vector<Vec2> blade{{0, tipY}, {bw, tipY + tipLen}, {bw, guardY}, {-bw, guardY}, {-bw, tipY + tipLen}};
    Color ol = st.outline;
    float ow = st.outlineWidth;
    Color fill = st.fill;
    if (hilt) {
        Vec2 gc{0, hy * 0.72f};
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, gc, {bw * 0.55f, hy * 0.2f}, bw * 0.2f); },
             [=](Vec2 p, float) { return std::fmod(std::abs(p.y), bw * 0.7f) < bw * 0.35f ? grip : darken(grip, 0.3f); },
             ol, ow);
        // Set so that the pommel's lowest point lands exactly on hy.
        Vec2 pc{0, hy - bw * 0.6f};
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::circle(p, pc, bw * 0.6f); },
             ball(pc, bw * 0.6f, lighten(st.fill2, 0.3f), darken(st.fill2, 0.3f)), ol, ow);
    }
    part(c.cv, c.cv.all(), [&](Vec2 p) { return sdf::polygon(p, blade); }, [=](Vec2 p, float) {
        Color col = p.x < 0 ? lighten(fill, 0.25f) : darken(fill, 0.18f);
        return mix(col, kWhite, 0.5f * (1 - clamp01(std::abs(p.x) / (bw * 0.18f))));
    }, ol, ow);
    if (hilt) {
        Vec2 gc{0, guardY + bw * 0.35f};
        Color g2 = st.fill2;
        part(c.cv, c.cv.all(), [=](Vec2 p) { return sdf::box(p, gc, {hx, bw * 0.4f}, bw * 0.3f); },
             vgrad(lighten(g2, 0.3f), darken(g2, 0.25f), gc.y - bw * 0.4f, gc.y + bw * 0.4f), ol, ow);
        c.cv.fillColor(c.cv.all(), [=](Vec2 p) { return sdf::circle(p, gc, bw * 0.22f); }, rgb(0xe0303a));
    }
}

void drawMembrane(ShapeContext& c) {
    Style st = c.style(rgb(0x123c4a), nullptr);
    if (!c.r.has("fill2")) st.fill2 = rgb(0x5ef2e0);
    bool top = c.r.choice("edge", "top", {"top", "bottom"}) == "top";
    int bumps = c.r.integer("bumps", 12, 0, 256);
    float hw = c.cv.halfW(), hh = c.cv.halfH();
    float amp = hh * 0.35f;
    // A whole number of waves fits the width, so the left and right ends meet at the same height.
    float freq = 2 * kPi * static_cast<float>(bumps) / (2 * hw);
    Color deep = st.fill, edge = st.fill2;
    auto depthOf = [=](Vec2 p) { return top ? p.y + hh : hh - p.y; };  // 0 at the playfield side
    auto waveOf = [=](Vec2 p) { return bumps > 0 ? amp * (0.5f + 0.5f * std::cos(p.x * freq)) : 1.0f; };
    c.cv.field(c.cv.all(), [=](Vec2 p) {
        float v = depthOf(p) - waveOf(p);  // >0 inside the band
        // Coverage ramps over one unit centred on the edge, which smooths it.
        float cov = clamp01(v + 0.5f);
        // A faint halo above the edge, towards the playfield.
        float halo = v < 0 ? (1 - clamp01(-v / (amp * 0.9f))) * 0.35f : 0.0f;
        float t = clamp01(v / (2 * hh - amp));
        Color col = mix(edge, deep, smoothstep(0.0f, 0.45f, t));
        col = mix(col, lighten(edge, 0.5f), (1 - smoothstep(0.0f, 2.5f, v)) * 0.8f);
        if (cov <= 0) return withAlpha(edge, halo * edge.a);
        col.a *= cov;
        return col;
    });
    if (bumps > 0) {
        // A bead in every dip of the wavy edge, like cells of a tissue lining.
        float period = 2 * hw / static_cast<float>(bumps);
        for (int i = 0; i < bumps; ++i) {
            float x = -hw + period * (static_cast<float>(i) + 0.5f);
            // Beads sit 45% of the way into the band below the wave: with hh 40, amp is 14 and the
            // depth 14 + 66 * 0.45 = 43.7.
            float depthC = amp + (2 * hh - amp) * 0.45f;
            Vec2 cc{x, top ? -hh + depthC : hh - depthC};
            // At 0.22 of a period, neighbouring beads cannot touch however many there are.
            float cr = std::min(period * 0.22f, hh * 0.3f);
            c.cv.fill(Box::around(cc, cr + 1), [=](Vec2 p) { return sdf::circle(p, cc, cr); },
                      [=](Vec2 p, float) { return withAlpha(lighten(deep, 0.35f), 0.55f * (1 - clamp01((p - cc).length() / cr) * 0.5f)); });
        }
    }
}

}  // namespace

}  // namespace game::art

// The drawing functions are private to this source, so these names are the only way to reach them;
// "pill" and "capsule" are the same shape.
void game::registerPlayfieldShapes(engine::ShapeRegistry& registry) {
    using namespace art;
    registry.add("pill", drawPill);
    registry.add("capsule", drawPill);
    registry.add("bolt", drawBolt);
    registry.add("sword", drawSword);
    registry.add("membrane", drawMembrane);
}
