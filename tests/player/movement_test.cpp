// Steering the capsule with the joystick, moving the joystick to a touch, and the follow camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/components.hpp"
#include "player/movement.hpp"
#include "player_support.hpp"

namespace {

using engine::PointerEvent;
using engine::PointerPhase;
using engine::Vec2;
using engine::Vec3;

// The joystick's background is 200 px wide (radius 100), centred on (300, 1500).
constexpr Vec2 kCenter{300, 1500};

class MovementTest : public ::testing::Test {
protected:
    // The extra objects are pasted straight after the camera in the list, so a non-empty extra has
    // to begin with a comma. The start positions put the camera at (3, 4, -10) from the player,
    // which the follower test relies on.
    void load(const std::string& extra = "") {
        p.scene(R"({"name": "Stick", "rect": [300, 1500, 200, 200],
              "components": [{"type": "Joystick", "background": "Bg", "handle": "Knob", "keyboard": false}],
              "children": [{"name": "Bg", "rect": [0, 0, 200, 200], "components": [{"type": "Image"}],
                            "children": [{"name": "Knob", "rect": [0, 0, 80, 80], "components": [{"type": "Image"}]}]}]},
            {"name": "Player", "position": [1, 2, 3],
             "components": [{"type": "Player3DExample", "moveSpeed": 8, "joystick": "Stick"}]},
            {"name": "Camera", "position": [4, 6, -7], "components": [{"type": "FalowPlayer"}]})" + extra);
        // A fatal assertion returns from load() alone, so the test that called it still runs on.
        ASSERT_EQ(h.world->loadError(), "");
        stick = h.comp<engine::Joystick>("Stick");
        player = h.find("Player");
    }
    // Puts the stick's finger at a canvas offset from its centre (y down).
    void push(Vec2 offset) { stick->onPointerDown(PointerEvent{0, kCenter + offset, PointerPhase::Down}); }
    // Turns the local forward axis, +z, by the capsule's rotation, giving a unit vector in world
    // space.
    Vec3 facing() const { return player->rotation().rotate({0, 0, 1}); }

    playertest::PlayerHarness p;
    // A reference into p, so p has to stay declared before it: members are initialised in the
    // order of their declaration.
    test::Harness& h = p.h;
    engine::Joystick* stick = nullptr;
    engine::GameObject* player = nullptr;
};

struct MoveCase {
    Vec2 finger;     // canvas offset from the stick's centre
    Vec3 perSecond;  // expected travel per second of game time
};

class MoveCases : public MovementTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCases, MovesAtTheDeflectionTimesMoveSpeedAndFacesTheWayOfTravel) {
    const MoveCase& c = GetParam();
    load();
    // An offset longer than the radius of 100 counts as full deflection, a shorter one in
    // proportion: 150 px gives 1 and so 8 units per second, 30 px gives 0.3 and so 2.4.
    push(c.finger);
    // 60 frames make one second of game time, so the distance covered compares directly with
    // perSecond.
    h.frames(60);
    Vec3 moved = player->position() - Vec3{1, 2, 3};
    EXPECT_NEAR(moved.x, c.perSecond.x, 1e-3);
    EXPECT_EQ(moved.y, 0);
    EXPECT_NEAR(moved.z, c.perSecond.z, 1e-3);
    // Facing has length 1 whatever the speed, so the expected travel is normalised first: (2.4, 0,
    // 0) becomes (1, 0, 0).
    Vec3 dir = c.perSecond * (1.0f / c.perSecond.length());
    EXPECT_NEAR(facing().x, dir.x, 1e-4);
    EXPECT_NEAR(facing().y, 0, 1e-4);
    EXPECT_NEAR(facing().z, dir.z, 1e-4);
    EXPECT_NEAR(player->rotation().rotate({0, 1, 0}).y, 1, 1e-4);  // upright
}

INSTANTIATE_TEST_SUITE_P(Inputs, MoveCases,
                         ::testing::Values(MoveCase{{150, 0}, {8, 0, 0}},        // (1, 0)
                                           MoveCase{{-150, 0}, {-8, 0, 0}},      // (-1, 0)
                                           MoveCase{{0, -150}, {0, 0, 8}},       // (0, 1): into depth
                                           MoveCase{{0, 150}, {0, 0, -8}},       // (0, -1)
                                           MoveCase{{60, -80}, {4.8f, 0, 6.4f}},  // (0.6, 0.8): full speed
                                           MoveCase{{30, 0}, {2.4f, 0, 0}}));    // (0.3, 0)

TEST_F(MovementTest, ReleasingTheStickStopsTheCapsuleWhichKeepsFacingItsLastWay) {
    load();
    push({0, 150});
    h.frames(30);
    stick->onPointerUp(PointerEvent{0, kCenter, PointerPhase::Up});
    // One frame takes in the release before the resting place is noted; from there on position and
    // rotation must stay exactly equal.
    h.frames(1);
    Vec3 at = player->position();
    engine::Quat q = player->rotation();
    h.frames(30);
    EXPECT_EQ(player->position(), at);
    EXPECT_EQ(player->rotation(), q);
    EXPECT_NEAR(facing().z, -1, 1e-4);
}

TEST_F(MovementTest, AtTimeScaleZeroTheCapsuleStaysPut) {
    load();
    // Set after load(), whose first frame runs at normal scale but with the stick untouched, so
    // the capsule is still at its starting point.
    h.world->time().timeScale = 0;
    push({150, 0});
    h.frames(30);
    EXPECT_EQ(player->position(), (Vec3{1, 2, 3}));
}

TEST_F(MovementTest, FollowerKeepsItsOffsetOnAllThreeAxes) {
    load();
    // Camera start (4, 6, -7) minus player start (1, 2, 3).
    Vec3 offset{3, 4, -10};
    push({60, -80});
    for (int i = 0; i < 90; ++i) {
        // Checking after each single frame catches a camera that trails by one: at 4.8 units per
        // second that would be an error of 0.08 on x, far above the tolerance.
        h.frames(1);
        Vec3 d = h.find("Camera")->position() - player->position();
        ASSERT_NEAR(d.x, offset.x, 1e-4) << "frame " << i;
        ASSERT_NEAR(d.y, offset.y, 1e-4);
        ASSERT_NEAR(d.z, offset.z, 1e-4);
    }
    // Guards against a pass with nothing moving: 1.5 seconds at 4.8 units per second take x from 1
    // to about 8.2.
    EXPECT_GT(player->position().x, 5);
}

TEST_F(MovementTest, TouchMovesTheJoystickToTheFirstTouchButInputStaysMeasuredFromTheOldCentre) {
    load(R"(, {"name": "Surface", "rect": [540, 500, 1080, 1000],
         "components": [{"type": "Image"}, {"type": "TouchPosition", "JosystPosition": "Stick", "Drag": "Stick"}]})");
    // The surface is centred on (540, 500) and 1080 by 1000 in size, so it covers this point but
    // not the stick's own place at y 1500.
    h.world->input().pointer(PointerEvent{7, {700, 400}, PointerPhase::Down});
    h.frames(1);
    EXPECT_EQ(h.find("Stick")->position(), (Vec3{700, 400, 0}));
    EXPECT_EQ(h.logCount("Toco"), 1);
    // Measured from (300, 1500), the point is far up and to the right: the input is that direction.
    Vec2 d{400, 1100};
    // The finger is about 1170 px from the old centre, well past the radius, so the input is the
    // plain unit direction, about (0.34, 0.94). Canvas y runs down while input y runs up, hence
    // +1100 for a move from 1500 to 400.
    Vec2 expected = d / d.length();
    EXPECT_NEAR(stick->input().x, expected.x, 1e-4);
    EXPECT_NEAR(stick->input().y, expected.y, 1e-4);
    EXPECT_EQ(stick->center(), kCenter);

    // A second finger: the stick goes to the first touch still, the input follows the new event.
    h.world->input().pointer(PointerEvent{8, {300, 900}, PointerPhase::Down});
    h.frames(1);
    EXPECT_EQ(h.find("Stick")->position(), (Vec3{700, 400, 0}));
    EXPECT_EQ(h.logCount("Toco"), 2);
    // (300, 900) lies straight above the old centre, which gives (0, 1). Measured from the stick's
    // new place at (700, 400) it would point down and to the left.
    EXPECT_NEAR(stick->input().x, 0, 1e-4);
    EXPECT_NEAR(stick->input().y, 1, 1e-4);
    EXPECT_GT(player->position().z, 3);
}

TEST_F(MovementTest, AGestureStartedOnTheTouchSurfaceKeepsSteeringTheJoystick) {
    load(R"(, {"name": "Surface", "rect": [540, 500, 1080, 1000],
         "components": [{"type": "Image"}, {"type": "TouchPosition", "JosystPosition": "Stick", "Drag": "Stick"}]})");
    h.world->input().pointer(PointerEvent{7, kCenter, PointerPhase::Down});
    h.frames(1);
    // The finger then slides right: the drags reach the joystick, not just the surface it went down on.
    h.world->input().pointer(PointerEvent{7, {kCenter.x + 1000, kCenter.y}, PointerPhase::Move});
    h.frames(1);
    // 1000 px is ten times the radius, yet the input stops at 1.
    EXPECT_NEAR(stick->input().x, 1, 1e-4);
    h.world->input().pointer(PointerEvent{7, {kCenter.x + 1000, kCenter.y}, PointerPhase::Up});
    h.frames(1);
    EXPECT_EQ(stick->input(), (Vec2{0, 0}));
}

}  // namespace
