#include <algorithm>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
const RectTransform* rectOf(const ObjectRef& ref, const GameObject& fallback) {
    const GameObject* o = ref.get();
    return (o ? o : &fallback)->getComponent<RectTransform>();
}
}  // namespace

void Joystick::describe(FieldVisitor& v) {
    v.field("background", background, FieldKind::Designer);
    v.field("handle", handle, FieldKind::Designer);
    v.field("axisMode", axisMode, FieldKind::Designer);
    v.field("handleRange", handleRange, FieldKind::Designer);
    v.field("keyboard", keyboard, FieldKind::Designer);
    Vec2 in = m_input;
    v.field("input", in, FieldKind::Code);
}

void Joystick::start() {
    // Taken once: moving the joystick on screen later does not move the point input is measured from.
    if (m_hasCenter) return;
    if (const RectTransform* rt = rectOf(background, gameObject())) m_center = rt->canvasCenter();
    m_hasCenter = true;
}

void Joystick::onPointerDown(const PointerEvent& e) {
    // A pointer-down handed on by a touch surface still makes the rest of the gesture ours.
    world().capturePointer(e.pointerId, gameObject());
    apply(e.position);
}

void Joystick::onDrag(const PointerEvent& e) { apply(e.position); }

void Joystick::onPointerUp(const PointerEvent&) {
    m_input = {0, 0};
    placeHandle(m_input);
}

void Joystick::update() {
    // The knob follows a gamepad as it follows a finger, and comes back to the finger's input after.
    const Input& in = Component::input();
    if (in.padHeld()) placeHandle(restricted(in.padDirection()));
    else if (m_padShown) placeHandle(m_input);
    m_padShown = in.padHeld();
}

float Joystick::horizontal() const {
    // Joystick::input() is the stick's own value; the keyboard and the gamepad are the world's.
    const Input& in = Component::input();
    if (keyboard && in.keyboardHorizontalHeld()) return in.keyboardHorizontal();
    if (in.padHeld()) return restricted(in.padDirection()).x;
    return m_input.x;
}

float Joystick::vertical() const {
    const Input& in = Component::input();
    if (in.padHeld()) return restricted(in.padDirection()).y;
    return m_input.y;
}

Vec2 Joystick::restricted(Vec2 in) const {
    if (axisMode == "horizontal") in.y = 0;
    else if (axisMode == "vertical") in.x = 0;
    return in;
}

void Joystick::apply(Vec2 pointer) {
    // A pointer forwarded before the first frame still needs a centre to be measured from.
    if (!m_hasCenter) start();
    const RectTransform* rt = rectOf(background, gameObject());
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (rt) rt->canvasRect(bx, by, bw, bh);
    float r = bw / 2;
    Vec2 d = pointer - m_center;
    // The canvas's y grows downwards; pushing up is a positive vertical input.
    d.y = -d.y;
    float len = d.length();
    Vec2 in;
    if (len > r || r <= 0) in = len > 0 ? d / len : Vec2{0, 0};
    else in = d / r;
    m_input = restricted(in);
    placeHandle(m_input);
}

void Joystick::placeHandle(Vec2 in) {
    GameObject* knob = handle.get();
    if (!knob) return;
    const RectTransform* bg = rectOf(background, gameObject());
    if (!bg) return;
    float x, y, w, h;
    bg->canvasRect(x, y, w, h);
    float travel = w / 2 * std::clamp(handleRange, 0.0f, 2.0f);
    // The knob's centre goes to the background's current centre plus the input's deflection.
    Vec2 target{x + w / 2 + in.x * travel, y + h / 2 - in.y * travel};
    if (const RectTransform* k = knob->getComponent<RectTransform>()) {
        float kx, ky, kw, kh;
        k->canvasRect(kx, ky, kw, kh);
        target = target + Vec2{kw * (k->pivot.x - 0.5f), kh * (k->pivot.y - 0.5f)};
    }
    Vec2 origin, scale;
    RectTransform::parentFrame(*knob, origin, scale);
    Vec3 lp = knob->localPosition();
    knob->setLocalPosition({scale.x != 0 ? (target.x - origin.x) / scale.x : lp.x,
                            scale.y != 0 ? (target.y - origin.y) / scale.y : lp.y, lp.z});
}

}  // namespace engine
