#include <fmt/format.h>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

void Button::describe(FieldVisitor& v) {
    v.field("onClick", onClick, FieldKind::Designer);
    v.field("interactable", interactable, FieldKind::Designer);
    v.operation("Press", &Button::press);
}

void Button::onPointerDown(const PointerEvent&) { m_pressed = interactable; }

void Button::onPointerUp(const PointerEvent& e) {
    bool wasPressed = m_pressed;
    m_pressed = false;
    if (!wasPressed || !interactable) return;
    // A finger that slides off the button before lifting cancels the tap.
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (rt && !rt->contains(e.position)) return;
    press();
}

void Button::press() {
    // By index: an operation may add bindings, and the list must not move under the loop.
    for (size_t i = 0; i < onClick.size(); ++i) {
        const Binding& b = onClick[i];
        std::string key = fmt::format("button-binding:{}:{}", gameObject().name(), i);
        GameObject* target = b.object.get();
        if (!target) {
            Log::warnOnce(key, fmt::format("button \"{}\": the object bound to \"{}\" is gone", gameObject().name(), b.op));
            continue;
        }
        Component* c = b.component ? target->getComponent(*b.component) : nullptr;
        if (!c) {
            Log::warnOnce(key, fmt::format("button \"{}\": \"{}\" has no {} for \"{}\"", gameObject().name(),
                                           target->name(), b.component ? b.component->name : "component", b.op));
            continue;
        }
        Operation fn = World::findOperation(*c, b.op);
        if (!fn) {
            Log::warnOnce(key, fmt::format("button \"{}\": {} has no operation \"{}\"", gameObject().name(),
                                           c->type().name, b.op));
            continue;
        }
        (c->*fn)();
    }
}

}  // namespace engine
