#include "ui_focus.hpp"

#include <cmath>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "render_system.hpp"

namespace engine {

namespace {

// Where a button may be seen from above: its centre, else a point of each quarter (a price tag
// sitting on a shop card hides the card's centre, not the whole card).
bool reachableAt(World& world, RenderSystem& render, GameObject& obj, const RectTransform& rt, Vec2& at) {
    float x, y, w, h;
    rt.canvasRect(x, y, w, h);
    const Vec2 points[] = {{x + w / 2, y + h / 2},     {x + w / 4, y + h / 4},     {x + 3 * w / 4, y + h / 4},
                           {x + w / 4, y + 3 * h / 4}, {x + 3 * w / 4, y + 3 * h / 4}};
    for (Vec2 p : points)
        if (render.pick(world, p) == &obj) {
            at = points[0];
            return true;
        }
    return false;
}

}  // namespace

void UiFocus::collectIn(GameObject& obj, World& world, RenderSystem& render) {
    // Inactive elements are not drawn, nor are their children.
    if (!obj.activeSelf()) return;
    Button* b = obj.getComponent<Button>();
    const RectTransform* rt = obj.getComponent<RectTransform>();
    Vec2 at;
    if (b && rt && b->interactable && reachableAt(world, render, obj, *rt, at)) m_reach.push_back({&obj, b, at});
    for (GameObject* c : obj.children()) collectIn(*c, world, render);
}

void UiFocus::collect(World& world, RenderSystem& render) {
    m_reach.clear();
    world.forEachObject([&](GameObject& o) {
        if (!o.parent()) collectIn(o, world, render);
    });
}

bool UiFocus::steering(World& world, RenderSystem& render) const {
    bool found = false;
    world.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        const Joystick* j = o.getComponent<Joystick>();
        if (!j) return;
        const GameObject* bg = j->background.get();
        const RectTransform* rt = (bg ? bg : &o)->getComponent<RectTransform>();
        if (rt && render.pick(world, rt->canvasCenter()) == &o) found = true;
    });
    return found;
}

const UiFocus::Reachable* UiFocus::find(ObjectId id) const {
    for (const Reachable& r : m_reach)
        if (r.obj->id() == id) return &r;
    return nullptr;
}

const UiFocus::Reachable* UiFocus::first() const {
    for (auto it = m_reach.rbegin(); it != m_reach.rend(); ++it)
        if (it->button->defaultFocus) return &*it;
    return m_reach.empty() ? nullptr : &m_reach.back();
}

const UiFocus::Reachable* UiFocus::neighbour(const Reachable& from, Vec2 d) const {
    // The nearest button ahead, counting a step aside twice: the next row down is the one below,
    // not a far button that happens to lie a little lower.
    const Reachable* best = nullptr;
    float bestScore = 0;
    for (const Reachable& r : m_reach) {
        if (&r == &from) continue;
        const Vec2 delta = r.center - from.center;
        const float ahead = delta.x * d.x + delta.y * d.y;
        if (ahead < 1) continue;
        const float aside = std::abs(delta.x * d.y - delta.y * d.x);
        const float score = ahead + 2 * aside;
        if (!best || score < bestScore) {
            best = &r;
            bestScore = score;
        }
    }
    return best;
}

GameObject* UiFocus::shown(const World& world) const {
    if (!m_shown) return nullptr;
    GameObject* o = world.resolve(m_focus);
    return o && o->activeInHierarchy() ? o : nullptr;
}

void UiFocus::update(World& world, RenderSystem& render) {
    const Input& in = world.input();
    if (in.navCount() == 0 && !in.pausePressed() && !m_shown) return;
    collect(world, render);

    if (in.pausePressed()) {
        for (auto it = m_reach.rbegin(); it != m_reach.rend(); ++it)
            if (it->button->pauseKey) {
                it->button->press();
                // The press may have changed what can be reached; the next frame looks again.
                return;
            }
    }

    const bool steer = steering(world, render);
    if (steer) m_shown = false;
    const Reachable* focus = m_shown ? find(m_focus) : nullptr;
    // A panel came up over the focused button, or it went away: the focus moves to the new view.
    if (m_shown && !focus) focus = first();
    if (!focus) m_shown = false;

    for (size_t i = 0; i < in.navCount(); ++i) {
        const NavKey key = in.nav(i);
        if (key == NavKey::Confirm) {
            const Reachable* target = focus ? focus : first();
            if (target) target->button->press();
            return;
        }
        if (steer) continue;
        if (!m_shown) {
            // The first move only shows where the focus is.
            focus = first();
            m_shown = focus != nullptr;
            continue;
        }
        const Vec2 d = key == NavKey::Up     ? Vec2{0, -1}
                       : key == NavKey::Down ? Vec2{0, 1}
                       : key == NavKey::Left ? Vec2{-1, 0}
                                             : Vec2{1, 0};
        if (const Reachable* next = neighbour(*focus, d)) focus = next;
    }
    if (focus) m_focus = focus->obj->id();
}

}  // namespace engine
