#pragma once
// The UI focus, for a player without a touch screen or a mouse: the D-pad or the arrow keys move it
// between the buttons that can be reached (not hidden under a panel), A or Enter presses the focused
// one (or, with no focus shown, the one the focus would go to first), the pause key presses the
// button marked for it. While an on-screen joystick can be reached, the D-pad steers instead and no
// focus shows. A touch or a click hides the focus until the next navigation key.
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

class World;
class RenderSystem;
class GameObject;
class Button;

class UiFocus final {
public:
    // Handles the frame's navigation keys and pause key (after the pointer events).
    void update(World& world, RenderSystem& render);
    // A pointer went down: the player is touching or clicking again.
    void hide() { m_shown = false; }
    // The button with the visible focus, or null.
    GameObject* shown(const World& world) const;

private:
    struct Reachable {
        GameObject* obj;
        Button* button;
        Vec2 center;
    };
    void collect(World& world, RenderSystem& render);
    void collectIn(GameObject& obj, World& world, RenderSystem& render);
    bool steering(World& world, RenderSystem& render) const;
    const Reachable* find(ObjectId id) const;
    const Reachable* first() const;
    const Reachable* neighbour(const Reachable& from, Vec2 direction) const;

    ObjectId m_focus;
    bool m_shown = false;
    std::vector<Reachable> m_reach;  // in drawing order: the last is on top
};

}  // namespace engine
