#include "frame_signature.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

RectF unite(const RectF& a, const RectF& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF around(float cx, float cy, float halfW, float halfH) { return {cx - halfW, cy - halfH, 2 * halfW, 2 * halfH}; }

float areaOf(const RectF& r) { return r.w * r.h; }

bool overlaps(const RectF& a, const RectF& b, float margin) {
    return a.x - margin < b.x + b.w && b.x - margin < a.x + a.w && a.y - margin < b.y + b.h && b.y - margin < a.y + a.h;
}

bool inside(const RectF& a, const RectF& outer) {
    return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
}

RectF within(const RectF& r, const RectF& bounds) {
    const float x0 = std::max(r.x, bounds.x), y0 = std::max(r.y, bounds.y);
    const float x1 = std::min(r.x + r.w, bounds.x + bounds.w), y1 = std::min(r.y + r.h, bounds.y + bounds.h);
    return x1 > x0 && y1 > y0 ? RectF{x0, y0, x1 - x0, y1 - y0} : RectF{};
}

// A back end draws a little past a call's own rectangle (rounding, a filter's reach).
constexpr float kSlack = 4;
// Rectangles that touch, or whose union adds fewer pixels than this, are drawn as one: each one
// drawn on its own costs a pass over the calls.
constexpr float kSpare = 64 * 64;
// Past this many rectangles, one around them all; past kMostMarks to merge (each pass compares
// every two), the same without merging them first.
constexpr size_t kMostAreas = 64;
constexpr size_t kMostMarks = 256;

void uniteAll(std::vector<RectF>& areas) {
    RectF all;
    for (const RectF& a : areas) all = unite(all, a);
    areas.assign(1, all);
}

void mergeNear(std::vector<RectF>& areas) {
    if (areas.size() > kMostMarks) return uniteAll(areas);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size();) {
                const RectF both = unite(areas[i], areas[j]);
                if (!overlaps(areas[i], areas[j], kSlack) && areaOf(both) - areaOf(areas[i]) - areaOf(areas[j]) >= kSpare) {
                    ++j;
                    continue;
                }
                areas[i] = both;
                areas[j] = areas.back();
                areas.pop_back();
                merged = true;
            }
    }
    if (areas.size() > kMostAreas) uniteAll(areas);
}

}  // namespace

bool changedAreas(const FrameMarks& before, const FrameMarks& now, std::vector<RectF>& areas) {
    areas.clear();
    if (before.base != now.base) return false;
    // Changes beyond the game's area are clipped away.
    const RectF bounds{now.viewport.x - kSlack, now.viewport.y - kSlack, now.viewport.w + 2 * kSlack,
                       now.viewport.h + 2 * kSlack};
    auto mark = [&](const CallMark& c) {
        const RectF r = within(c.box, bounds);
        if (r.w > 0) areas.push_back(r);
    };
    const std::vector<CallMark>& a = before.calls;
    const std::vector<CallMark>& b = now.calls;
    // How far ahead a call is looked for: a few calls added or gone at one place.
    constexpr size_t kLook = 8;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].hash == b[j].hash) {
            ++i, ++j;
            continue;
        }
        size_t added = 0, gone = 0;
        for (size_t k = 1; k <= kLook && !added && !gone; ++k) {
            if (j + k < b.size() && b[j + k].hash == a[i].hash) added = k;
            else if (i + k < a.size() && a[i + k].hash == b[j].hash) gone = k;
        }
        if (added) {
            for (; added > 0; --added) mark(b[j++]);
        } else if (gone) {
            for (; gone > 0; --gone) mark(a[i++]);
        } else {
            mark(a[i++]);
            mark(b[j++]);
        }
    }
    for (; i < a.size(); ++i) mark(a[i]);
    for (; j < b.size(); ++j) mark(b[j]);
    mergeNear(areas);
    // A text an area cuts is drawn whole inside it. Once: grown areas that cut further texts do
    // not take those in too, or the menu's overlapping texts would carry one small change over the
    // whole screen.
    const size_t calls = std::min(b.size(), now.draws.size());
    const bool sameBackdrop = now.backdropCalls > 0 && now.backdropCalls == before.backdropCalls &&
                              now.backdropHash == before.backdropHash;
    const size_t firstText = sameBackdrop ? size_t(now.backdropCalls) : 0;
    bool grew = false;
    for (RectF& r : areas) {
        RectF grown = r;
        for (size_t k = firstText; k < calls; ++k) {
            if (now.draws[k].kind != DrawCall::Kind::Text) continue;
            const RectF t = within(b[k].box, bounds);
            if (t.w > 0 && overlaps(r, t, kSlack) && !inside(t, r)) grown = unite(grown, t);
        }
        grew = grew || areaOf(grown) > areaOf(r);
        r = grown;
    }
    if (grew) mergeNear(areas);
    return true;
}

RectF spriteReach(const SpriteDraw& d) {
    if (d.angleDeg == 0) return around(d.cx, d.cy, d.w / 2, d.h / 2);
    // The box around the turned rectangle, which turns about its centre: a picture that rocks by a
    // few degrees (the daily gift) reaches little past its own size, where the circle through its
    // corners took in the texts around it.
    const float rad = d.angleDeg * 3.14159265f / 180.0f;
    const float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    return around(d.cx, d.cy, 0.5f * (d.w * c + d.h * s), 0.5f * (d.w * s + d.h * c));
}

RectF textReach(const TextLayout& layout, const RectF& box, const TextStyle& st) {
    const float scale = std::abs(st.scale);
    if (st.clip) return around(box.x + box.w / 2, box.y + box.h / 2, box.w / 2 + 1, box.h / 2 + 1);
    // The block of lines as laid out, placed in the box as the back end places it (centred as a
    // block, each line aligned across it), and around it glyphs and outlines past their lines:
    // not the whole box, of which a score of two digits in a wide element covers little.
    const float unit = layout.size > 0 ? st.size / layout.size : 1;
    const float inkW = layout.width * unit * scale, inkH = layout.height * unit * scale;
    float x = box.x + (box.w - inkW) / 2;
    if (st.align == TextAlign::Left) x = box.x;
    if (st.align == TextAlign::Right) x = box.x + box.w - inkW;
    const float size = std::max(st.size, layout.size) * scale;
    const float pad = 0.5f * size + (st.outline ? st.outlineWidth * scale : 0) + 2;
    return {x - pad, box.y + (box.h - inkH) / 2 - pad, inkW + 2 * pad, inkH + 2 * pad};
}

SignatureRenderer::SignatureRenderer(int w, int h, FrameMarks* marks) : m_w(w), m_h(h), m_marks(marks) {
    if (m_marks) {
        m_marks->base = kSeed;
        m_marks->backdropCalls = 0;
        m_marks->backdropHash = 0;
        m_marks->calls.clear();
        m_marks->draws.clear();
    }
}

void SignatureRenderer::beginFrame(Color c) {
    mixInto(hash, c);
    if (!m_marks) return;
    mixInto(m_marks->base, c);
    m_marks->clear = c;
}

void SignatureRenderer::setViewport(const RectF& v) {
    m_view = v;
    mixInto(hash, v);
    if (!m_marks) return;
    mixInto(m_marks->base, v);
    m_marks->viewport = v;
}

DrawCall* SignatureRenderer::record(DrawCall::Kind kind) {
    if (!m_marks) return nullptr;
    DrawCall& c = m_marks->draws.emplace_back();
    c.kind = kind;
    return &c;
}

void SignatureRenderer::endCall(const RectF& box) {
    mixInto(hash, m_call);
    ++calls;
    if (m_marks) m_marks->calls.push_back({m_call, box});
}

void SignatureRenderer::drawSprite(const SpriteDraw& d) {
    startCall();
    mix(d.sprite, d.cx, d.cy, d.w, d.h, d.angleDeg, d.tint);
    mix(int(d.flipX) | int(d.flipY) << 1, d.fillX);
    // What draws nothing (faded out, emptied) changes no pixel.
    endCall(d.tint.a > 0 && d.fillX > 0 ? spriteReach(d) : RectF{});
    if (DrawCall* c = record(DrawCall::Kind::Sprite)) c->sprite = d;
}

void SignatureRenderer::fillRect(const RectF& r, Color c) {
    startCall();
    mix(r, c);
    endCall(c.a > 0 ? r : RectF{});  // an invisible one (a touch surface) changes no pixel
    if (DrawCall* call = record(DrawCall::Kind::Fill)) call->box = r, call->color = c;
    // Half a pixel of slack: the canvas's rectangles come out of float arithmetic.
    const bool whole = r.x <= m_view.x + 0.5f && r.y <= m_view.y + 0.5f && r.x + r.w >= m_view.x + m_view.w - 0.5f &&
                       r.y + r.h >= m_view.y + m_view.h - 0.5f;
    if (whole && c.a > 0 && c.a < 1 && m_marks) m_marks->backdropCalls = calls, m_marks->backdropHash = hash;
}

void SignatureRenderer::drawText(std::string_view t, const TextLayout& layout, const RectF& box, const TextStyle& st) {
    startCall();
    mix(t);
    for (const TextLine& l : layout.lines) mix(l.begin, l.end);
    mix(box, st.size, st.scale, st.color, int(st.align), int(st.outline));
    mix(st.outlineColor, int(st.clip));
    endCall(st.color.a > 0 ? textReach(layout, box, st) : RectF{});
    if (DrawCall* c = record(DrawCall::Kind::Text)) c->text = t, c->layout = &layout, c->box = box, c->style = st;
}

}  // namespace engine
