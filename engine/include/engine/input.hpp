#pragma once
// Touches, keys and the application's lifecycle, as a platform feeds them to the engine. Positions
// are in the canvas's reference pixels (1080 x 1920, origin top-left, y down), whatever the window.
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

struct Touch {
    int64_t pointerId = 0;
    Vec2 position;
};

class Input {
public:
    // --- what the game reads ---
    int touchCount() const { return int(m_touches.size()); }
    // The i-th current touch (in the order the fingers went down).
    const Touch& touch(int i) const { return m_touches[size_t(i)]; }
    bool backPressed() const { return m_backDown; }           // went down this frame
    float keyboardHorizontal() const { return m_keyAxis; }     // arrows and A/D: -1, 0 or 1
    bool keyboardHorizontalHeld() const { return m_keyAxis != 0; }

    // --- what a platform (or the scenario runner) writes ---
    void pointer(const PointerEvent& e);        // updates the touches and queues the event for the UI
    void pressBack() { m_backDown = true; }
    void setKeyboardHorizontal(float axis) { m_keyAxis = axis; }
    void releaseAll();                          // lifts every finger (focus lost)

    // --- the engine's side ---
    // Hands the queued events over (swapping buffers, so neither allocates once warm); events
    // queued while the frame runs wait for the next frame.
    void takeEvents(std::vector<PointerEvent>& out) {
        out.clear();
        out.swap(m_events);
    }
    void endFrame() { m_backDown = false; }

private:
    std::vector<Touch> m_touches;
    std::vector<PointerEvent> m_events;
    bool m_backDown = false;
    float m_keyAxis = 0;
};

}  // namespace engine
