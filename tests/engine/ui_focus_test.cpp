// The menu and the level panels without a touch screen or a mouse: the focus, its moves and presses,
// the pause key, and a gamepad's direction on the joystick.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "player/movement.hpp"
#include "support/harness.hpp"

namespace {

using engine::NavKey;

// Drives whole scenes through the world's input, as a keyboard or gamepad would, and reads the
// result back from the focused control and the active objects.
class UiFocusTest : public ::testing::Test {
protected:
    // The ASSERT macro returns from the function it stands in, which is why this helper must
    // return void.
    void start(int scene) {
        h.loadScene(scene);
        h.frames(2);
        ASSERT_TRUE(h.world->loadError().empty()) << h.world->loadError();
    }
    // A press is only queued by pressNav; the frame that follows acts on it, so the focus can be
    // read as soon as this returns.
    void nav(NavKey key) {
        h.world->input().pressNav(key);
        h.frames(1);
    }
    // The placeholder name turns a null focus into something that can be compared and printed like
    // any other name.
    std::string focused() const {
        const engine::GameObject* f = h.world->focusedControl();
        return f ? f->name() : "<no focus>";
    }
    // An object that does not exist counts as not shown, the same as one switched off by itself or
    // by a parent.
    bool shown(const std::string& name) const {
        const engine::GameObject* o = h.find(name);
        return o && o->activeInHierarchy();
    }
    test::Harness h;
};

TEST_F(UiFocusTest, TheFirstMoveShowsTheFocusOnTheFirstLevelAndTheNextMovesFollowTheLayout) {
    start(0);
    EXPECT_EQ(focused(), "<no focus>");
    nav(NavKey::Down);
    EXPECT_EQ(focused(), "Button Nivel 1");
    nav(NavKey::Down);
    EXPECT_EQ(focused(), "Button Nivel 2");
    nav(NavKey::Down);
    EXPECT_EQ(focused(), "Button Nivel 3");
    nav(NavKey::Up);
    EXPECT_EQ(focused(), "Button Nivel 2");
    nav(NavKey::Confirm);
    // One more frame after the one nav() ran, so that the scene change asked for by the button has
    // happened before the index is read.
    h.frames(1);
    EXPECT_EQ(h.world->activeSceneIndex(), 2);
}

// Scene 1 shows that the first level's button was pressed; the test above reaches scene 2 through
// the second button.
TEST_F(UiFocusTest, ConfirmWithoutAFocusPressesTheButtonTheFocusWouldStartOn) {
    start(0);
    nav(NavKey::Confirm);
    h.frames(1);
    EXPECT_EQ(h.world->activeSceneIndex(), 1);
}

TEST_F(UiFocusTest, APanelOverTheFocusTakesItAndGivesItBackWhenItCloses) {
    start(0);
    nav(NavKey::Down);
    ASSERT_EQ(focused(), "Button Nivel 1");
    h.world->input().pressBack();
    h.frames(2);
    ASSERT_TRUE(shown("exitpanel"));
    // The panel starts on its cancelling button. Left and Right then go to the other one and back,
    // so the Confirm below closes the panel.
    EXPECT_EQ(focused(), "Button Cancelar");
    nav(NavKey::Left);
    EXPECT_EQ(focused(), "Button Salir");
    nav(NavKey::Right);
    nav(NavKey::Confirm);
    // Closing takes some time, so the panel and the returned focus are checked only after 1.5 s.
    h.advance(1.5f);
    EXPECT_FALSE(shown("exitpanel"));
    EXPECT_EQ(focused(), "Button Nivel 1");
}

TEST_F(UiFocusTest, ATouchHidesTheFocus) {
    start(0);
    nav(NavKey::Down);
    ASSERT_NE(focused(), "<no focus>");
    // Both phases are queued before the single frame, which handles the whole tap.
    h.world->input().pointer({0, {20, 1900}, engine::PointerPhase::Down});
    h.world->input().pointer({0, {20, 1900}, engine::PointerPhase::Up});
    h.frames(1);
    EXPECT_EQ(focused(), "<no focus>");
}

TEST_F(UiFocusTest, InALevelTheKeysSteerAndThePauseKeyOpensAndClosesThePausePanel) {
    start(1);
    nav(NavKey::Down);
    EXPECT_EQ(focused(), "<no focus>") << "while the joystick can be reached the D-pad steers";
    h.world->input().pressPause();
    h.advance(1);
    ASSERT_TRUE(shown("Panel Pausa"));
    // Time now stands still in the game, yet frames go on and the focus must still move.
    EXPECT_EQ(h.world->time().timeScale, 0);
    nav(NavKey::Down);
    EXPECT_EQ(focused(), "Boton Continuar");
    h.world->input().pressPause();
    // The clock has to run again one frame after the press; the panel gets another second to
    // disappear.
    h.frames(1);
    EXPECT_EQ(h.world->time().timeScale, 1);
    h.advance(1);
    EXPECT_FALSE(shown("Panel Pausa"));
}

TEST_F(UiFocusTest, AGamepadsDirectionDrivesTheJoystickAndItsKnob) {
    start(1);
    engine::GameObject* player = h.find("Player");
    auto* stick = h.comp<engine::Joystick>("Joystick");
    auto* movement = h.comp<game::Player3DExample>("Player");
    ASSERT_TRUE(player && stick && movement);
    const float x0 = player->position().x;
    // A direction is a state, not an event: set once, it holds through the whole half second until
    // the empty direction below releases it.
    h.world->input().setPadDirection({1, 0});
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(stick->horizontal(), 1);
    // Full deflection moves the player at moveSpeed, so half a second covers half of it: at a
    // speed of 4 that would be 2 units, give or take 0.2.
    EXPECT_NEAR(player->position().x - x0, 0.5f * movement->moveSpeed, 0.2f);
    // The knob is measured against its base rather than at a fixed place, so the test does not
    // depend on where the joystick lies.
    const engine::Vec2 knob = h.comp<engine::RectTransform>("Joystick Perilla")->canvasCenter();
    const engine::Vec2 base = h.comp<engine::RectTransform>("Joystick Fondo")->canvasCenter();
    EXPECT_GT(knob.x - base.x, 40);
    h.world->input().setPadDirection({});
    h.frames(1);
    EXPECT_EQ(stick->horizontal(), 0);
    EXPECT_NEAR(h.comp<engine::RectTransform>("Joystick Perilla")->canvasCenter().x, base.x, 1e-3);
}

}  // namespace
