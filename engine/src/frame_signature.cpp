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

}  // namespace

bool changedArea(const FrameMarks& before, const FrameMarks& now, RectF& area) {
    if (before.base != now.base || before.calls.size() != now.calls.size()) return false;
    area = {};
    for (size_t i = 0; i < now.calls.size(); ++i) {
        const CallMark& a = before.calls[i];
        const CallMark& b = now.calls[i];
        if (a.hash == b.hash) continue;
        area = unite(area, unite(a.box, b.box));
    }
    return true;
}

SignatureRenderer::SignatureRenderer(int w, int h, FrameMarks* marks) : m_w(w), m_h(h), m_marks(marks) {
    if (m_marks) {
        m_marks->base = kSeed;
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
    // Turned, the picture stays inside the circle through its corners.
    const float half = d.angleDeg == 0 ? 0 : 0.5f * std::sqrt(d.w * d.w + d.h * d.h);
    endCall(d.angleDeg == 0 ? around(d.cx, d.cy, d.w / 2, d.h / 2) : around(d.cx, d.cy, half, half));
    if (DrawCall* c = record(DrawCall::Kind::Sprite)) c->sprite = d;
}

void SignatureRenderer::fillRect(const RectF& r, Color c) {
    startCall();
    mix(r, c);
    endCall(r);
    if (DrawCall* call = record(DrawCall::Kind::Fill)) call->box = r, call->color = c;
    // Half a pixel of slack: the canvas's rectangles come out of float arithmetic.
    const bool whole = r.x <= m_view.x + 0.5f && r.y <= m_view.y + 0.5f && r.x + r.w >= m_view.x + m_view.w - 0.5f &&
                       r.y + r.h >= m_view.y + m_view.h - 0.5f;
    if (whole && c.a > 0 && c.a < 1) {
        backdropCalls = calls;
        backdropHash = hash;
    }
}

void SignatureRenderer::drawText(std::string_view t, const TextLayout& layout, const RectF& box, const TextStyle& st) {
    startCall();
    for (char ch : t) mix(ch);
    for (const TextLine& l : layout.lines) mix(l.begin, l.end);
    mix(box, st.size, st.scale, st.color, int(st.align), int(st.outline));
    mix(st.outlineColor, int(st.clip));
    // A text that does not fit its box reaches past it, and glyphs and outlines past their lines.
    const float size = std::max(st.size, layout.size) * std::abs(st.scale);
    const float pad = st.clip ? 1 : 0.5f * size + (st.outline ? st.outlineWidth * std::abs(st.scale) : 0) + 2;
    const float halfW = st.clip ? box.w / 2 : std::max(box.w, layout.width * std::abs(st.scale)) / 2;
    const float halfH = st.clip ? box.h / 2 : std::max(box.h, layout.height * std::abs(st.scale)) / 2;
    endCall(around(box.x + box.w / 2, box.y + box.h / 2, halfW + pad, halfH + pad));
    if (DrawCall* c = record(DrawCall::Kind::Text)) c->text = t, c->layout = &layout, c->box = box, c->style = st;
}

}  // namespace engine
