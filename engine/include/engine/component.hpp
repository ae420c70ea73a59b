#pragma once
// The base of every component. Each hook is a virtual that does nothing by default; the engine calls
// the hooks only while the component's object is active in the hierarchy.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/input.hpp"
#include "engine/reflect.hpp"

namespace engine {

class World;
class GameObject;
class Store;
class Random;
class Text;
struct Time;

// Takes, for the layout check, one text that a component may write into a UI text element.
using TextSink = std::function<void(const Text& element, const std::string& text)>;

struct ComponentType {
    const char* name;
    // Which hooks the class has of its own, so that the frame's loops and the physics skip the rest.
    bool fixedUpdate = true;
    bool update = true;
    bool lateUpdate = true;
    bool triggers = true;
};

// True when `Class` (or a base below Component) overrides the hook: a member it only inherits
// from Component has Component's member-pointer type.
#define PYX_OVERRIDES(Class, hook, Args) \
    (!std::is_same_v<decltype(&Class::hook), void (::engine::Component::*) Args>)

// Declares the type identity of a component class; put it first in the class body.
#define PYX_COMPONENT(Class)                                                                    \
public:                                                                                         \
    static const ::engine::ComponentType& staticType() {                                        \
        static const ::engine::ComponentType t{#Class, PYX_OVERRIDES(Class, fixedUpdate, ()),   \
                                               PYX_OVERRIDES(Class, update, ()),                \
                                               PYX_OVERRIDES(Class, lateUpdate, ()),            \
                                               PYX_OVERRIDES(Class, onTriggerEnter, (::engine::GameObject&))}; \
        return t;                                                                               \
    }                                                                                           \
    const ::engine::ComponentType& type() const override { return staticType(); }               \
                                                                                                \
private:

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual const ComponentType& type() const = 0;
    // Declares fields and operations (see reflect.hpp).
    virtual void describe(FieldVisitor& /*v*/) {}

    // Hooks.
    virtual void awake() {}
    // After awake, each time the object becomes active in the hierarchy; and when it stops being so.
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    // After update and the delayed calls: animations and particles advance here.
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    // The tags of the objects whose contacts onTriggerEnter reacts to; empty: every tag. Two objects
    // become a contact only when a component of one of them reacts to the other's tag.
    virtual std::span<const std::string_view> triggerTags() const { return {}; }
    virtual void onPointerDown(const PointerEvent& /*e*/) {}
    virtual void onDrag(const PointerEvent& /*e*/) {}
    virtual void onPointerUp(const PointerEvent& /*e*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}
    // True for components that take UI pointer events (the element must also have a RectTransform).
    virtual bool wantsPointer() const { return false; }
    // Every text this component may write into a UI text element, in the game language of the
    // moment, each number at its widest: what the layout check lays out besides an element's own text.
    virtual void possibleTexts(const TextSink& /*sink*/) const {}

    GameObject& gameObject() const { return *m_owner; }
    World& world() const;

    // Conveniences for game code; each forwards to the world.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float firstDelay, float period);
    void cancelInvoke();
    bool isInvoking() const;
    const Time& time() const;
    Store& store() const;
    Random& random() const;
    Input& input() const;

    // Runs the named operation of this component; false if it has none of that name.
    bool call(std::string_view op);

private:
    friend class GameObject;
    friend class World;
    GameObject* m_owner = nullptr;
    bool m_awoken = false;
    bool m_started = false;
};

}  // namespace engine
