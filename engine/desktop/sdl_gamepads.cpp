/*
 * Turns SDL controller events and polled stick positions into calls on Input. handle() keeps the
 * list of open pads in step with connection events and maps button presses to navigation, back and
 * pause. update() reads the held state of those pads, sets one steering direction from them, and
 * turns a stick push into a single navigation press. D-pad navigation therefore comes from events,
 * while D-pad steering comes from polling.
 */
#include "sdl_gamepads.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log.hpp"

namespace engine {

namespace {

// A push of the stick moves the focus once it is this far out, and again only after it has come
// back inside the release line.
constexpr float kPushOut = 0.6f;
// The gap between the two lines stops repeats: a stick going 0.62, 0.55, 0.62 presses once. Both
// are compared with the length after stickDirection() has stretched it.
constexpr float kPushBack = 0.3f;

const char* nameOf(SDL_GameController* c) {
    const char* n = SDL_GameControllerName(c);
    return n ? n : "unnamed";
}

}  // namespace

// SDL's vertical axis grows downwards, so y is negated to make up positive. The raw minimum,
// -32768, would land just below -1 and is clamped.
Vec2 stickDirection(int16_t rawX, int16_t rawY) {
    Vec2 v{std::max(-1.0f, float(rawX) / 32767.0f), -std::max(-1.0f, float(rawY) / 32767.0f)};
    const float len = v.length();
    if (len <= kStickDeadZone) return {0, 0};
    // Rescales the length so that it starts from 0 at the edge of the dead zone instead of
    // jumping. With a dead zone of 0.2, a length of 0.6 would become 0.5; corners longer than 1
    // are capped at 1.
    const float stretched = (std::min(len, 1.0f) - kStickDeadZone) / (1 - kStickDeadZone);
    return v * (stretched / len);
}

// Opposite buttons cancel out. Right with up gives (1, 1), scaled to about (0.71, 0.71), so
// diagonals are no faster than straight directions; the zero vector is returned without dividing.
Vec2 dpadDirection(bool up, bool down, bool left, bool right) {
    Vec2 v{float(int(right) - int(left)), float(int(up) - int(down))};
    const float len = v.length();
    return len > 0 ? v / len : v;
}

SdlGamepads::SdlGamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(fmt::format("no game controllers: {}", SDL_GetError()));
        return;
    }
    m_started = true;
    // Controllers already plugged in arrive as connection events with the first pump.
}

SdlGamepads::~SdlGamepads() {
    // Controllers are closed while their subsystem is still running. If it never started, there is
    // no reference to give back.
    for (Pad& p : m_pads) SDL_GameControllerClose(p.controller);
    if (!m_started) return;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Shuts SDL down only when no other subsystem is still in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlGamepads::open(int deviceIndex) {
    // An added event carries a device index, a removed one an instance id. Pads are stored by
    // instance id, so a controller announced twice is opened once.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Pad& p : m_pads)
        if (p.instance == id) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::warn(fmt::format("a game controller could not be opened: {}", SDL_GetError()));
        return;
    }
    m_pads.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))});
    Log::info(fmt::format("game controller connected: {}", nameOf(c)));
}

void SdlGamepads::close(int32_t instance) {
    auto it = std::find_if(m_pads.begin(), m_pads.end(), [&](const Pad& p) { return p.instance == instance; });
    if (it == m_pads.end()) return;
    Log::info(fmt::format("game controller removed: {}", nameOf(it->controller)));
    SDL_GameControllerClose(it->controller);
    m_pads.erase(it);
}

bool SdlGamepads::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: input.pressNav(NavKey::Up); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.pressNav(NavKey::Down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.pressNav(NavKey::Left); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.pressNav(NavKey::Right); break;
        case SDL_CONTROLLER_BUTTON_A: input.pressNav(NavKey::Confirm); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: input.pressBack(); break;
        case SDL_CONTROLLER_BUTTON_START: input.pressPause(); break;
        default: break;
        }
        return true;
    // Taken but not acted on, because update() polls the held buttons and axes itself.
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
    }
}

void SdlGamepads::update(Input& input, bool paused) {
    Vec2 best;
    for (Pad& p : m_pads) {
        SDL_GameController* c = p.controller;
        auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
        const Vec2 dpad = dpadDirection(button(SDL_CONTROLLER_BUTTON_DPAD_UP), button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                                        button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
        const Vec2 stick = stickDirection(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                          SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        // On one controller, a held D-pad overrides the stick.
        const Vec2 v = dpad.length() > 0 ? dpad : stick;
        // With several controllers, the one pushed furthest steers.
        if (v.length() > best.length()) best = v;

        const float len = stick.length();
        if (len < kPushBack) {
            // Re-arming also happens while paused. A push begun during a pause is not recorded, so
            // if it is still held afterwards it presses then.
            p.push = Push::None;
        } else if (len >= kPushOut && p.push == Push::None && !paused) {
            // An exact diagonal counts as horizontal.
            const bool across = std::abs(stick.x) >= std::abs(stick.y);
            p.push = across ? (stick.x > 0 ? Push::Right : Push::Left) : (stick.y > 0 ? Push::Up : Push::Down);
            input.pressNav(p.push == Push::Right  ? NavKey::Right
                           : p.push == Push::Left ? NavKey::Left
                           : p.push == Push::Up   ? NavKey::Up
                                                  : NavKey::Down);
        }
    }
    input.setPadDirection(paused ? Vec2{} : best);
}

}  // namespace engine
