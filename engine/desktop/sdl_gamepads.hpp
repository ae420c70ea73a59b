#pragma once
// Gamepads through SDL's game controller API, fed into the engine's input: the left stick and the
// D-pad as the joystick's direction (with a dead zone), the D-pad and pushes of the stick as moves of
// the UI focus, A as its press, B and Back as the Back key, Start as the pause key. Controllers may
// come and go at any time; without any the game plays on as before.
#include <cstdint>
#include <vector>

#include "engine/input.hpp"
#include "engine/math.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// The part of a stick's travel, from its centre, that counts as no deflection: worn sticks rest a
// little off centre.
constexpr float kStickDeadZone = 0.25f;

// A stick's raw axes (SDL's -32768..32767, y down) as a direction: no length inside the dead zone,
// the rest of the travel stretched to 0..1, never longer than 1; y up.
Vec2 stickDirection(int16_t rawX, int16_t rawY);
// Pressed D-pad buttons as a direction of length 1 (a diagonal is not faster), y up.
Vec2 dpadDirection(bool up, bool down, bool left, bool right);

class SdlGamepads final {
public:
    // Starts SDL's game controller subsystem; without it (or without controllers) nothing is fed.
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles a controller event (connected, removed, a button); false for any other event.
    bool handle(const SDL_Event& e, Input& input);
    // After the frame's events: the direction of the controllers' sticks and D-pads. While `paused`
    // (the window is away) nothing steers.
    void update(Input& input, bool paused);
    int connected() const { return int(m_pads.size()); }

private:
    enum class Push : uint8_t { None, Up, Down, Left, Right };
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int32_t instance = -1;
        Push push = Push::None;  // the stick's last push, for moves of the focus
    };
    void open(int deviceIndex);
    void close(int32_t instance);

    std::vector<Pad> m_pads;
    bool m_started = false;
};

}  // namespace engine
