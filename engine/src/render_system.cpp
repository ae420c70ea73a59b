#include "render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/components.hpp"
#include "engine/content.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// Descriptors are compared by address, so only the exact type matches; callers rely on this for
// their static_cast.
bool isType(const Component& c, const ComponentType& t) { return &c.type() == &t; }

// Elements that stop a pointer: raycast-target images and texts, and whatever takes pointer events.
bool raycastTarget(const GameObject& obj) {
    for (const auto& c : obj.components()) {
        if (c->wantsPointer()) return true;
        if (isType(*c, Image::staticType()) && static_cast<const Image&>(*c).raycastTarget) return true;
        if (isType(*c, Text::staticType()) && static_cast<const Text&>(*c).raycastTarget) return true;
    }
    return false;
}

// Climbs from the hit element to the nearest ancestor that takes pointer events, so a press on a
// label inside a button reaches the button. Null in gives null out.
GameObject* pointerTaker(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->wantsPointer()) return o;
    return nullptr;
}

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

TextAlign alignOf(const std::string& a) {
    if (a == "left") return TextAlign::Left;
    if (a == "right") return TextAlign::Right;
    return TextAlign::Center;
}

RectF normalised(RectF r) {
    // Keeps the covered area while making the width positive: x 10 with w -4 becomes x 6 with w 4.
    if (r.w < 0) { r.x += r.w; r.w = -r.w; }
    if (r.h < 0) { r.y += r.h; r.h = -r.h; }
    return r;
}

}  // namespace

// What one pass over the objects needs; handed to the visitor by a single pointer so that the
// callback fits in std::function's own storage and a steady frame allocates nothing.
struct RenderSystem::Frame {
    RenderSystem* self;
    World* world;
    Renderer* renderer;
    Camera* camera = nullptr;
    uint32_t seq = 0;
};

bool RenderSystem::spriteRegistered(int id) const {
    return id >= 0 && size_t(id) < m_registered.size() && m_registered[size_t(id)];
}

void RenderSystem::forgetSprite(int id) {
    // The next ensureSprite() for this id hands the pixels over again.
    if (spriteRegistered(id)) m_registered[size_t(id)] = 0;
}

bool RenderSystem::ensureSprite(World& world, Renderer& r, int id) {
    Content& content = world.content();
    if (id < 0 || id >= content.spriteCount()) return false;
    if (m_registered.size() < size_t(content.spriteCount())) m_registered.resize(size_t(content.spriteCount()), 0);
    // Pixels the content let go of went from the back end with them: hand them over again.
    if (m_hashing) return true;  // a signature needs no pixels
    if (!m_registered[size_t(id)] || !content.spriteLoaded(id)) {
        r.registerSprite(id, content.spritePixels(id));
        m_registered[size_t(id)] = 1;
        if (content.sprite(id).tinted) r.prepareTints(id);
        // A back end with its own copy makes the content's a second one.
        if (r.keepsPixels()) content.dropSpritePixels(id);
    }
    return true;
}

Vec2 RenderSystem::toOutput(const View& view, Vec3 p) const {
    // World y points up and output y down, hence the minus. With the view at the origin and k 64,
    // point (1, 2) lands 64 reference units right of the centre and 128 above it.
    return toOutput(Vec2{kReferenceWidth / 2 + (p.x - view.cx) * view.k, kReferenceHeight / 2 - (p.y - view.cy) * view.k});
}

uint64_t RenderSystem::signature(World& world) {
    Renderer* r = world.renderer();
    if (!r) return 0;
    SignatureRenderer sig(r->outputWidth(), r->outputHeight(), &m_marks);
    m_hashing = true;
    drawTo(world, sig);
    m_hashing = false;
    m_changedKnown = m_shownKnown && changedAreas(m_shown, m_marks, m_changed);
    // The frame hashed is the one on screen next, drawn or, the same as the last, not drawn.
    std::swap(m_shown, m_marks);
    m_shownKnown = true;
    m_signedFrame = world.time().frameCount;
    return sig.hash;
}

void RenderSystem::forgetShownFrame() {
    m_shownKnown = false;
    m_changedKnown = false;
}

void RenderSystem::draw(World& world) {
    Renderer* r = world.renderer();
    if (!r) return;
    // What the signature found holds only for the frame it hashed: the objects change after it.
    const bool signedNow = m_signedFrame == world.time().frameCount;
    m_signedFrame = -1;
    if (signedNow && m_shown.backdropCalls > 0) r->setBackdrop(m_shown.backdropCalls, m_shown.backdropHash);
    if (!signedNow) forgetShownFrame();  // this frame is drawn without being compared
    if (m_changedKnown) r->setChangedAreas(m_changed);
    m_changedKnown = false;
    if (signedNow) drawMade(world, *r, m_shown);
    else drawTo(world, *r);
}

void RenderSystem::drawMade(World& world, Renderer& r, const FrameMarks& frame) {
    useRenderer(r);
    r.beginFrame(frame.clear);
    r.setViewport(frame.viewport);
    for (const DrawCall& c : frame.draws) {
        switch (c.kind) {
        case DrawCall::Kind::Sprite:
            ensureSprite(world, r, c.sprite.sprite);
            r.drawSprite(c.sprite);
            break;
        case DrawCall::Kind::Fill: r.fillRect(c.box, c.color); break;
        case DrawCall::Kind::Text: r.drawText(c.text, *c.layout, c.box, c.style); break;
        }
    }
}

void RenderSystem::useRenderer(Renderer& r) {
    if (&r == m_renderer) return;
    // Another back end holds none of our sprites.
    m_renderer = &r;
    std::fill(m_registered.begin(), m_registered.end(), 0);
}

void RenderSystem::registerLoaded(World& world) {
    Renderer* r = world.renderer();
    if (!r) return;
    useRenderer(*r);
    const Content& content = world.content();
    for (int id = 0; id < content.spriteCount(); ++id)
        if (content.spriteLoaded(id)) ensureSprite(world, *r, id);
}

void RenderSystem::drawTo(World& world, Renderer& target) {
    Renderer* r = &target;
    // Texts are laid out with the real back end's font, also when only hashing the frame.
    m_metrics = world.renderer() ? world.renderer()->textMetrics() : nullptr;
    if (!m_hashing) useRenderer(*r);

    // The largest 9:16 area centred in the output; the rest stays black.
    float ow = float(r->outputWidth()), oh = float(r->outputHeight());
    float vw = ow, vh = ow * kReferenceHeight / kReferenceWidth;
    if (vh > oh) {
        vh = oh;
        vw = oh * kReferenceWidth / kReferenceHeight;
    }
    m_viewport = {(ow - vw) / 2, (oh - vh) / 2, vw, vh};
    m_scale = vw / kReferenceWidth;

    Frame f{this, &world, r};
    m_items.clear();
    Frame* fp = &f;
    world.forEachObject([fp](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        ++fp->seq;
        for (const auto& c : o.components()) {
            if (isType(*c, SpriteRenderer::staticType())) {
                // A sprite faded out entirely (an effect at rest) costs nothing to draw.
                if (static_cast<SpriteRenderer&>(*c).color.a <= 0) continue;
                fp->self->m_items.push_back({static_cast<SpriteRenderer&>(*c).order, fp->seq, c.get(), false});
            } else if (isType(*c, ParticleSystem::staticType())) {
                fp->self->m_items.push_back({static_cast<ParticleSystem&>(*c).order, fp->seq, c.get(), true});
            } else if (!fp->camera && isType(*c, Camera::staticType())) {
                fp->camera = static_cast<Camera*>(c.get());
            }
        }
    });

    r->beginFrame(f.camera ? f.camera->background : Color{0, 0, 0, 1});
    r->setViewport(m_viewport);

    View view;
    if (f.camera) {
        Vec3 c = f.camera->gameObject().position();
        view.cx = c.x + f.camera->shake.x;
        view.cy = c.y + f.camera->shake.y;
        if (f.camera->orthographicSize > 0) view.k = kReferenceHeight / (2 * f.camera->orthographicSize);
    }
    std::sort(m_items.begin(), m_items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (const WorldItem& item : m_items) drawItem(world, *r, view, item);

    // The canvas: roots in creation order, each tree depth first, later siblings on top.
    world.forEachObject([fp](GameObject& o) {
        if (!o.parent()) fp->self->drawUi(*fp->world, *fp->renderer, o);
    });
    if (const GameObject* focused = world.focusedControl()) drawFocusRing(*r, *focused);
}

void RenderSystem::drawFocusRing(Renderer& r, const GameObject& obj) {
    const RectTransform* rt = obj.getComponent<RectTransform>();
    if (!rt) return;
    float x, y, w, h;
    rt->canvasRect(x, y, w, h);
    // A bright band with a dark edge inside and out, so that it shows on light and dark buttons alike.
    auto ring = [&](float grow, float width, Color c) {
        const Vec2 tl = toOutput(Vec2{x - grow, y - grow});
        const float bw = (w + 2 * grow) * m_scale, bh = (h + 2 * grow) * m_scale, t = width * m_scale;
        r.fillRect({tl.x, tl.y, bw, t}, c);
        r.fillRect({tl.x, tl.y + bh - t, bw, t}, c);
        r.fillRect({tl.x, tl.y + t, t, bh - 2 * t}, c);
        r.fillRect({tl.x + bw - t, tl.y + t, t, bh - 2 * t}, c);
    };
    ring(22, 18, Color{0.05f, 0.08f, 0.12f, 0.9f});
    ring(18, 10, Color{1.0f, 0.86f, 0.3f, 1});
}

void RenderSystem::drawItem(World& world, Renderer& r, const View& view, const WorldItem& item) {
    if (item.particles) {
        const auto& ps = static_cast<const ParticleSystem&>(*item.comp);
        int sprite = ps.drawSprite();
        bool haveSprite = ensureSprite(world, r, sprite);
        for (const ParticleSystem::Particle& p : ps.particles()) {
            // A particle without a lifetime counts as finished, which avoids dividing by zero. Age
            // 0.5 of life 2 gives t = 0.25, so a size going from 1 to 3 is then 1.5.
            float t = p.life > 0 ? std::min(1.0f, p.age / p.life) : 1.0f;
            float size = (ps.sizeStart + (ps.sizeEnd - ps.sizeStart) * t) * view.k * m_scale;
            if (size <= 0) continue;
            Color c = lerp(ps.colorStart, ps.colorEnd, t);
            Vec2 at = toOutput(view, {p.pos.x, p.pos.y, 0});
            if (haveSprite) {
                SpriteDraw d;
                d.sprite = sprite;
                d.cx = at.x;
                d.cy = at.y;
                d.w = d.h = size;
                d.tint = c;
                r.drawSprite(d);
            } else {
                // Without a usable sprite, particles still show as plain squares centred on their
                // position.
                r.fillRect({at.x - size / 2, at.y - size / 2, size, size}, c);
            }
        }
        return;
    }

    auto& s = static_cast<SpriteRenderer&>(*item.comp);
    // Unlike particles and images, a world sprite that cannot be drawn has no rectangle to stand
    // in for it.
    if (!ensureSprite(world, r, s.sprite.id)) return;
    const SpriteAsset& asset = world.content().sprite(s.sprite.id);
    GameObject& o = s.gameObject();
    // An unset pixelsPerUnit counts as 100, so an image 256 pixels wide is 2.56 units wide.
    float ppu = asset.pixelsPerUnit > 0 ? asset.pixelsPerUnit : 100;
    Vec2 natural{float(asset.image.width) / ppu, float(asset.image.height) / ppu};
    Vec2 size = s.size;
    // A zero side is derived from the image: both zero means natural size, one zero keeps the
    // aspect. Size (0, 3) with a natural 2 by 1 becomes (6, 3).
    if (size.x == 0 && size.y == 0) size = natural;
    else if (size.x == 0 && natural.y > 0) size.x = size.y * natural.x / natural.y;
    else if (size.y == 0 && natural.x > 0) size.y = size.x * natural.y / natural.x;
    Vec3 scale = o.lossyScale();

    SpriteDraw d;
    d.sprite = s.sprite.id;
    Vec2 at = toOutput(view, o.position());
    d.cx = at.x;
    d.cy = at.y;
    d.w = std::abs(size.x * scale.x) * view.k * m_scale;
    d.h = std::abs(size.y * scale.y) * view.k * m_scale;
    d.tint = s.color;
    // Sizes above are absolute, so a negative scale is shown as a flip instead; combined with the
    // component's own flip, the two cancel out.
    d.flipX = s.flipX != (scale.x < 0);
    d.flipY = s.flipY != (scale.y < 0);

    Quat q = o.rotation();
    Vec3 fwd = q.rotate({0, 0, 1});
    // Turning about z alone leaves fwd at (0, 0, 1), so such objects keep using angleDeg. The flag
    // is never cleared here: once tilted, an object stays in the mirrored style even when it faces
    // front again.
    if (!s.m_turned3D && (std::abs(fwd.x) > 1e-4f || std::abs(fwd.y) > 1e-4f || fwd.z < 0)) s.m_turned3D = true;
    if (s.m_turned3D) {
        // Seen from the front the playfield is flat: an object turned in 3D shows which way it faces
        // by mirroring, and by a slight squash and shade when it turns away from or towards the viewer.
        if (std::abs(fwd.x) > 0.05f) s.m_mirror = fwd.x < 0;
        if (s.m_mirror) d.flipX = !d.flipX;
        float depth = std::clamp(fwd.z, -1.0f, 1.0f);
        // At depth 1 the height drops to 88 percent and the tint to 70 percent. At depth -0.5 the
        // height is 94 percent and a tint of 0.4 is lightened to 0.49.
        d.h *= 1 - 0.12f * std::abs(depth);
        if (depth > 0) {
            float k = 1 - 0.3f * depth;
            d.tint = {d.tint.r * k, d.tint.g * k, d.tint.b * k, d.tint.a};
        } else {
            float k = 0.3f * -depth;
            d.tint = {d.tint.r + (1 - d.tint.r) * k, d.tint.g + (1 - d.tint.g) * k, d.tint.b + (1 - d.tint.b) * k, d.tint.a};
        }
    } else {
        // The world turns counter-clockwise with y up; the screen's angle is clockwise.
        d.angleDeg = -q.zAngle();
    }
    r.drawSprite(d);
}

void RenderSystem::drawUi(World& world, Renderer& r, GameObject& obj) {
    if (!obj.activeSelf()) return;
    if (const RectTransform* rt = obj.getComponent<RectTransform>()) {
        float x, y, w, h;
        rt->canvasRect(x, y, w, h);
        Vec2 tl = toOutput(Vec2{x, y});
        RectF box = normalised({tl.x, tl.y, w * m_scale, h * m_scale});
        for (const auto& c : obj.components()) {
            if (isType(*c, Image::staticType())) {
                const auto& img = static_cast<const Image&>(*c);
                if (ensureSprite(world, r, img.sprite.id)) {
                    const Bitmap& pixels = world.content().sprite(img.sprite.id).image;
                    float dw = box.w, dh = box.h;
                    if (img.preserveAspect && pixels.width > 0 && pixels.height > 0 && dh > 0) {
                        float aspect = float(pixels.width) / float(pixels.height);
                        if (dw / dh > aspect) dw = dh * aspect;
                        else dh = dw / aspect;
                    }
                    SpriteDraw d;
                    d.sprite = img.sprite.id;
                    d.cx = box.x + box.w / 2;
                    d.cy = box.y + box.h / 2;
                    d.w = dw;
                    d.h = dh;
                    d.tint = img.color;
                    d.flipX = w < 0;
                    d.flipY = h < 0;
                    d.fillX = img.fillAmount();
                    r.drawSprite(d);
                } else {
                    r.fillRect({box.x, box.y, box.w * img.fillAmount(), box.h}, img.color);
                }
            } else if (isType(*c, Text::staticType())) {
                auto& t = static_cast<Text&>(*c);
                if (t.text.empty()) continue;
                // Laid out at the element's own size; a scale (a panel growing in) shrinks the whole
                // block instead of wrapping it anew.
                Vec2 pivot, scale;
                rt->canvasPivot(pivot, scale);
                const float k = std::min(std::abs(scale.x), std::abs(scale.y));
                if (k <= 0) continue;
                const TextLayout& layout = t.layout(m_metrics, std::abs(rt->size.x), std::abs(rt->size.y));
                TextStyle style;
                style.size = layout.size * m_scale;
                style.scale = k;
                style.color = t.color;
                style.align = alignOf(t.align);
                style.outline = t.outline;
                style.outlineColor = t.outlineColor;
                style.outlineWidth = std::max(1.0f, std::round(3 * m_scale));
                style.clip = t.overflow == "clip";
                r.drawText(t.text, layout, box, style);
            }
        }
    }
    const auto& children = obj.children();
    for (size_t i = 0; i < children.size(); ++i) drawUi(world, r, *children[i]);
}

void RenderSystem::pickIn(GameObject& obj, Vec2 p, GameObject*& hit) const {
    // Inactive elements never take a pointer, nor do their children.
    if (!obj.activeSelf()) return;
    // Each match overwrites hit. As parents are tested before children and siblings in order, as
    // in drawUi(), the value left at the end is the topmost element.
    if (const RectTransform* rt = obj.getComponent<RectTransform>())
        if (raycastTarget(obj) && rt->contains(p)) hit = &obj;
    for (GameObject* c : obj.children()) pickIn(*c, p, hit);
}

GameObject* RenderSystem::pick(World& world, Vec2 refPos) {
    // The last element drawn under the point is the one on top.
    GameObject* hit = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (!o.parent()) pickIn(o, refPos, hit);
    });
    // Only the topmost target counts: if neither it nor an ancestor takes pointer events, the
    // result is null, and elements beneath it are not tried.
    return pointerTaker(hit);
}

}  // namespace engine
