#pragma once
// Touches, keys, gamepads and the application's lifecycle, as a platform feeds them to the engine.
// Positions are in the canvas's reference pixels (1080 x 1920, origin top-left, y down), whatever the
// window.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.hpp"

namespace engine {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    int64_t pointerId = 0;   // the finger; the mouse is pointer 0
    Vec2 position;           // reference pixels
    PointerPhase phase = PointerPhase::Down;
};

// Moves of the UI focus and the press of the focused button (arrow keys, Enter, a gamepad's D-pad and A).
enum class NavKey : uint8_t { Up, Down, Left, Right, Confirm };

struct Touch {
    int64_t pointerId = 0;
    Vec2 position;
};

class Input {
public:
    // Room for a busy frame's fingers and events from the start.
    Input() {
        m_touches.reserve(10);
        m_events.reserve(64);
    }
    // --- what the game reads ---
    int touchCount() const { return int(m_touches.size()); }
    // The i-th current touch (in the order the fingers went down).
    const Touch& touch(int i) const { return m_touches[size_t(i)]; }
    bool backPressed() const { return m_backDown; }           // went down this frame
    float keyboardHorizontal() const { return m_keyAxis; }     // arrows and A/D: -1, 0 or 1
    bool keyboardHorizontalHeld() const { return m_keyAxis != 0; }
    bool pausePressed() const { return m_pauseDown; }         // P or a gamepad's Start, this frame
    // A gamepad's left stick or D-pad: length at most 1, y up, dead zone already applied.
    Vec2 padDirection() const { return m_pad; }
    bool padHeld() const { return m_pad.x != 0 || m_pad.y != 0; }

    // --- what a platform (or the scenario runner) writes ---
    void pointer(const PointerEvent& e);        // updates the touches and queues the event for the UI
    void pressBack() { m_backDown = true; }
    void setKeyboardHorizontal(float axis) { m_keyAxis = axis; }
    void pressPause() { m_pauseDown = true; }
    void pressNav(NavKey key) {
        if (m_navCount < m_nav.size()) m_nav[m_navCount++] = key;
    }
    void setPadDirection(Vec2 direction) { m_pad = direction; }
    void releaseAll();                          // lifts every finger (focus lost)

    // --- the engine's side ---
    // Hands the queued events over (swapping buffers, so neither allocates once warm); events
    // queued while the frame runs wait for the next frame.
    void takeEvents(std::vector<PointerEvent>& out) {
        out.clear();
        out.swap(m_events);
    }
    // This frame's navigation keys, in order (a few per frame at most; more are dropped).
    size_t navCount() const { return m_navCount; }
    NavKey nav(size_t i) const { return m_nav[i]; }
    void endFrame() {
        m_backDown = false;
        m_pauseDown = false;
        m_navCount = 0;
    }

private:
    std::vector<Touch> m_touches;
    std::vector<PointerEvent> m_events;
    bool m_backDown = false;
    bool m_pauseDown = false;
    float m_keyAxis = 0;
    Vec2 m_pad;
    std::array<NavKey, 8> m_nav{};
    size_t m_navCount = 0;
};

}  // namespace engine
