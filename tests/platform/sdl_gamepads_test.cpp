// Gamepads through SDL's game controller API, with SDL's virtual joystick standing in for a device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <ostream>

#include "engine/desktop/sdl_gamepads.hpp"
#include "engine/game_object.hpp"
#include "support/harness.hpp"

namespace {

using engine::Vec2;

// One row of the stick table: raw SDL axis values, where y grows downwards, and the direction they
// should give, where y grows upwards.
struct StickCase {
    int16_t x, y;
    Vec2 expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the raw axis pair for a failing
// row instead of the struct's bytes.
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.x << "," << c.y; }

class StickDirection : public ::testing::TestWithParam<StickCase> {};

// The half-out row fixes the dead zone at a quarter of the travel: 16384 is about 0.5, and (0.5 -
// 0.25) / (1 - 0.25) = 1/3. The row 6000, -3000 has a length of about 0.2, so it gives zero.
TEST_P(StickDirection, DeadZoneThenTheRestOfTheTravel) {
    const StickCase& c = GetParam();
    const Vec2 v = engine::stickDirection(c.x, c.y);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3);
    // Holds for each row, corners included; the small margin allows for float rounding after
    // normalising.
    EXPECT_LE(v.length(), 1.0f + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, StickDirection,
                         ::testing::Values(StickCase{0, 0, {0, 0}},
                                           StickCase{6000, -3000, {0, 0}},         // resting off centre
                                           StickCase{32767, 0, {1, 0}},
                                           StickCase{-32768, 0, {-1, 0}},
                                           StickCase{0, -32768, {0, 1}},           // up is positive
                                           StickCase{16384, 0, {1.0f / 3, 0}},     // half out: a third past the dead zone
                                           StickCase{32767, 32767, {0.7071f, -0.7071f}}));  // corners no faster

// The arguments run up, down, left, right. Up with left sums to (-1, 1), of length 1.414, and is
// scaled to (-0.7071, 0.7071); up with down cancels to zero.
TEST(DpadDirection, ADiagonalIsNoFaster) {
    EXPECT_EQ(engine::dpadDirection(false, false, false, true), (Vec2{1, 0}));
    EXPECT_EQ(engine::dpadDirection(true, false, false, false), (Vec2{0, 1}));
    const Vec2 d = engine::dpadDirection(true, false, true, false);
    EXPECT_NEAR(d.x, -0.7071f, 1e-4);
    EXPECT_NEAR(d.y, 0.7071f, 1e-4);
    EXPECT_EQ(engine::dpadDirection(true, true, false, false), (Vec2{0, 0}));
}

// A level played with a virtual gamepad: plugged in, steering, pausing, unplugged, plugged in again.
class VirtualGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        // No display is needed: only the joystick and event subsystems.
        pads = std::make_unique<engine::SdlGamepads>();
        h.loadScene(1);
        h.frames(2);
        ASSERT_TRUE(h.world->loadError().empty()) << h.world->loadError();
    }
    // The device is detached while the gamepads object still exists. A negative index means none
    // is attached, as after unplug().
    void TearDown() override {
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        pads.reset();
    }
    void plugIn() {
        // Axes and buttons are numbered as SDL's controller enums, so tests can pass those
        // constants to the joystick calls. There are no hats, which is why the D-pad is driven
        // through buttons.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // One frame delivers the attach event, so the pad is already taken up when the test goes
        // on.
        frames(1);
    }
    void unplug() {
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(device);
        // Cleared so that TearDown() does not detach the same index twice.
        device = -1;
        joystick = nullptr;
        frames(1);
    }
    // Frames as the window runs them: SDL's events to the gamepads, then the world's frame.
    void frames(int n) {
        // The order matters: polling also refreshes the virtual device's state, and update() must
        // run before the world's frame for that frame to see the new input.
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) pads->handle(e, h.world->input());
            pads->update(h.world->input(), false);
            h.frames(1);
        }
    }
    // Press and release each get their own frame; set and cleared between two polls, the press
    // would never be seen.
    void button(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, 1);
        frames(1);
        SDL_JoystickSetVirtualButton(joystick, b, 0);
        frames(1);
    }
    float playerX() const { return h.find("Player")->position().x; }

    test::Harness h;
    std::unique_ptr<engine::SdlGamepads> pads;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualGamepad, TheStickAndTheDpadSteerStartPausesAndAResumes) {
    plugIn();
    ASSERT_EQ(pads->connected(), 1);
    EXPECT_EQ(h.logCount("game controller connected: Virtual Controller"), 1);

    double x = playerX();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(30);
    EXPECT_GT(playerX(), x + 1) << "the stick pushed right steers right";
    // 4000 of 32767 is about 0.12, under the quarter dead zone. One frame passes before x is
    // sampled, so the last steered movement is not counted.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 4000);  // inside the dead zone
    frames(1);
    x = playerX();
    frames(30);
    EXPECT_EQ(playerX(), x) << "a stick resting in its dead zone does not steer";

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    frames(30);
    EXPECT_LT(playerX(), x - 1) << "the D-pad steers too";
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    frames(1);

    button(SDL_CONTROLLER_BUTTON_START);
    frames(60);
    EXPECT_TRUE(h.find("Panel Pausa")->activeInHierarchy());
    EXPECT_EQ(h.world->time().timeScale, 0);
    // Moves focus onto a control while time is stopped, so A has something to activate; resuming
    // shows as timeScale going back to 1.
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(h.world->focusedControl(), nullptr);
    EXPECT_EQ(h.world->focusedControl()->name(), "Boton Continuar");
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(h.world->time().timeScale, 1);
}

TEST_F(VirtualGamepad, AControllerPluggedInOrRemovedDuringPlayIsTakenUpOrLetGo) {
    plugIn();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(2);
    EXPECT_TRUE(h.world->input().padHeld());
    // The stick is still fully right here and no centring is sent, so the held state has to be
    // cleared by the removal itself.
    unplug();
    EXPECT_EQ(pads->connected(), 0);
    EXPECT_FALSE(h.world->input().padHeld()) << "a removed controller leaves no stick held";
    const double x = playerX();
    frames(10);
    EXPECT_EQ(playerX(), x);

    // The second device must be counted as one, not added to the removed one, and must steer like
    // the first.
    plugIn();
    EXPECT_EQ(pads->connected(), 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    frames(30);
    EXPECT_LT(playerX(), x - 1);
}

TEST_F(VirtualGamepad, BIsTheBackKey) {
    // Replaces the level that SetUp() loaded, since the exit panel is looked up in scene 0.
    h.loadScene(0);
    frames(2);
    plugIn();
    button(SDL_CONTROLLER_BUTTON_B);
    frames(1);
    EXPECT_TRUE(h.find("exitpanel")->activeInHierarchy());
}

}  // namespace
