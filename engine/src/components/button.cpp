/*
 * Runs operations that a designer has bound to a button or to an object's start. Button collects a
 * tap from pointer down and up, CallOnStart needs no input, and both hand their list to
 * runBindings. That function looks up object, component and operation anew on each run, and skips
 * a binding that no longer resolves.
 */
#include <fmt/format.h>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

void Button::describe(FieldVisitor& v) {
    v.field("onClick", onClick, FieldKind::Designer);
    v.field("interactable", interactable, FieldKind::Designer);
    v.field("defaultFocus", defaultFocus, FieldKind::Designer);
    v.field("pauseKey", pauseKey, FieldKind::Designer);
    v.operation("Press", &Button::press);
}

// A press begun while the button is disabled does not count, even if it is enabled before the
// finger lifts.
void Button::onPointerDown(const PointerEvent&) { m_pressed = interactable; }

void Button::onPointerUp(const PointerEvent& e) {
    bool wasPressed = m_pressed;
    // Cleared before the early returns, so a cancelled tap leaves nothing behind for the next one.
    m_pressed = false;
    if (!wasPressed || !interactable) return;
    // A finger that slides off the button before lifting cancels the tap.
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    // Without a RectTransform there is no area to check, and the tap counts wherever it ends.
    if (rt && !rt->contains(e.position)) return;
    press();
}

void runBindings(GameObject& owner, const std::vector<Binding>& bindings) {
    // By index: an operation may add bindings, and the list must not move under the loop.
    for (size_t i = 0; i < bindings.size(); ++i) {
        // Valid only until the operation runs, since a binding added there may reallocate the
        // list.
        const Binding& b = bindings[i];
        // Owner name and index together let each broken binding warn once on its own.
        std::string key = fmt::format("binding:{}:{}", owner.name(), i);
        GameObject* target = b.object.get();
        if (!target) {
            Log::warnOnce(key, fmt::format("\"{}\": the object bound to \"{}\" is gone", owner.name(), b.op));
            continue;
        }
        Component* c = b.component ? target->getComponent(*b.component) : nullptr;
        if (!c) {
            Log::warnOnce(key, fmt::format("\"{}\": \"{}\" has no {} for \"{}\"", owner.name(), target->name(),
                                           b.component ? b.component->name : "component", b.op));
            continue;
        }
        Operation fn = World::findOperation(*c, b.op);
        if (!fn) {
            Log::warnOnce(key, fmt::format("\"{}\": {} has no operation \"{}\"", owner.name(), c->type().name, b.op));
            continue;
        }
        (c->*fn)();
    }
}

void Button::press() { runBindings(gameObject(), onClick); }

void CallOnStart::describe(FieldVisitor& v) { v.field("calls", calls, FieldKind::Designer); }

void CallOnStart::start() { runBindings(gameObject(), calls); }

}  // namespace engine
