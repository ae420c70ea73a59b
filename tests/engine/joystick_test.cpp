// The on-screen joystick's input rule.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/components.hpp"
#include "support/harness.hpp"

namespace {

using engine::PointerEvent;
using engine::PointerPhase;
using engine::Vec2;

// The background is 200 px wide (radius 100) and centred on (300, 1500).
constexpr Vec2 kCenter{300, 1500};

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() : h(PYXALO_TEST_CONTENT) {}
    void scene(const std::string& mode = "both", float range = 1) {
        h.loadSceneJson(R"({"objects": [{"name": "Stick", "rect": [300, 1500, 200, 200],
            "components": [{"type": "Joystick", "background": "Bg", "handle": "Knob", "axisMode": ")" + mode +
                        R"(", "handleRange": )" + std::to_string(range) + R"(}],
            "children": [{"name": "Bg", "rect": [0, 0, 200, 200], "components": [{"type": "Image", "sprite": "white"}],
                          "children": [{"name": "Knob", "rect": [0, 0, 80, 80], "components": [{"type": "Image"}]}]}]}]})");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        stick = h.comp<engine::Joystick>("Stick");
    }
    void pointer(PointerPhase phase, Vec2 at) {
        h.world->input().pointer(PointerEvent{0, at, phase});
        h.frames(1);
    }
    Vec2 knobOffset() {
        Vec2 k = h.comp<engine::RectTransform>("Knob")->canvasCenter();
        Vec2 b = h.comp<engine::RectTransform>("Bg")->canvasCenter();
        return k - b;
    }
    test::Harness h;
    engine::Joystick* stick = nullptr;
};

struct Case {
    const char* mode;
    Vec2 offset;   // pointer minus centre, canvas pixels (y down)
    Vec2 input;    // expected input (y up)
    Vec2 knob;     // expected knob offset from the background's centre, canvas pixels
};

class JoystickCases : public JoystickTest, public ::testing::WithParamInterface<Case> {};

TEST_P(JoystickCases, PointerDownAndDragFollowTheRule) {
    const Case& c = GetParam();
    scene(c.mode);
    auto check = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_NEAR(stick->input().x, c.input.x, 1e-5);
        EXPECT_NEAR(stick->input().y, c.input.y, 1e-5);
        EXPECT_NEAR(stick->horizontal(), c.input.x, 1e-5);
        EXPECT_NEAR(stick->vertical(), c.input.y, 1e-5);
        EXPECT_LE(stick->input().length(), 1 + 1e-5);
        EXPECT_NEAR(knobOffset().x, c.knob.x, 1e-3);
        EXPECT_NEAR(knobOffset().y, c.knob.y, 1e-3);
    };
    // A pointer-down forwarded from elsewhere on the screen (the touch surface does that).
    stick->onPointerDown(PointerEvent{0, kCenter + c.offset, PointerPhase::Down});
    check("forwarded down");
    stick->onPointerUp(PointerEvent{0, kCenter, PointerPhase::Up});
    // A finger that went down on the joystick and dragged, through the UI's events.
    pointer(PointerPhase::Down, kCenter + Vec2{-5, 7});
    pointer(PointerPhase::Move, kCenter + c.offset);
    check("drag");
}

INSTANTIATE_TEST_SUITE_P(Table, JoystickCases, ::testing::Values(
    Case{"both", {30, 0}, {0.3f, 0}, {30, 0}},
    Case{"both", {150, 0}, {1, 0}, {100, 0}},
    Case{"both", {0, -50}, {0, 0.5f}, {0, -50}},          // up on screen is a positive input
    Case{"both", {-300, 400}, {-0.6f, -0.8f}, {-60, 80}},  // outside the radius: length 1
    Case{"both", {0, 0}, {0, 0}, {0, 0}},
    Case{"horizontal", {60, -80}, {0.6f, 0}, {60, 0}},
    Case{"vertical", {60, -80}, {0, 0.8f}, {0, -80}}));

TEST_F(JoystickTest, ReleaseReturnsToRest) {
    scene();
    pointer(PointerPhase::Down, kCenter + Vec2{80, 0});
    pointer(PointerPhase::Move, kCenter + Vec2{400, 0});
    EXPECT_NEAR(stick->input().x, 1, 1e-6);
    pointer(PointerPhase::Up, kCenter + Vec2{400, 0});
    EXPECT_EQ(stick->input(), (Vec2{0, 0}));
    EXPECT_NEAR(knobOffset().x, 0, 1e-4);
    EXPECT_NEAR(knobOffset().y, 0, 1e-4);
    // Between events the input holds.
    pointer(PointerPhase::Down, kCenter + Vec2{50, 0});
    h.frames(10);
    EXPECT_NEAR(stick->input().x, 0.5f, 1e-6);
}

TEST_F(JoystickTest, KnobTravelScalesWithTheRange) {
    scene("both", 0.5f);
    stick->onPointerDown(PointerEvent{0, kCenter + Vec2{150, 0}, PointerPhase::Down});
    EXPECT_NEAR(knobOffset().x, 50, 1e-3);
}

TEST_F(JoystickTest, TheCentreStaysWhereItWasWhenTheJoystickMoves) {
    scene();
    h.find("Stick")->setLocalPosition({700, 1200, 0});
    h.frames(1);
    EXPECT_EQ(stick->center(), kCenter);
    // Called by another component, as the touch surface forwards its pointer-down.
    stick->onPointerDown(PointerEvent{1, kCenter + Vec2{30, 0}, PointerPhase::Down});
    EXPECT_NEAR(stick->input().x, 0.3f, 1e-6);
    EXPECT_NEAR(stick->input().y, 0, 1e-6);
    // The knob is drawn on the background where it now is.
    EXPECT_NEAR(knobOffset().x, 30, 1e-3);
}

TEST_F(JoystickTest, TheRadiusIsReadAtEachEvent) {
    scene();
    h.comp<engine::RectTransform>("Bg")->size = {400, 400};
    pointer(PointerPhase::Down, kCenter + Vec2{100, 0});
    EXPECT_NEAR(stick->input().x, 0.5f, 1e-6);
}

TEST_F(JoystickTest, HeldKeysDriveTheHorizontalUnlessTheKeyboardIsOff) {
    scene();
    pointer(PointerPhase::Down, kCenter + Vec2{30, 0});
    h.world->input().setKeyboardHorizontal(-1);
    EXPECT_FLOAT_EQ(stick->horizontal(), -1);
    EXPECT_FLOAT_EQ(stick->direction().x, -1);
    stick->keyboard = false;
    EXPECT_NEAR(stick->horizontal(), 0.3f, 1e-6);
    stick->keyboard = true;
    h.world->input().setKeyboardHorizontal(0);
    EXPECT_NEAR(stick->horizontal(), 0.3f, 1e-6);
}

}  // namespace
