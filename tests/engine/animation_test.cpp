// Keyframe clips: Animation's default clip and Animator's named states.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/components.hpp"
#include "support/harness.hpp"

namespace {

using engine::Vec3;

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() : h(PYXALO_TEST_CONTENT) {}
    // One frame runs before the test continues, so an automatic clip is already one dt into its
    // play when this returns. A failed ASSERT leaves only this helper.
    void scene(const std::string& objects) {
        h.loadSceneJson(R"({"objects": [)" + objects + "]}");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
    }
    engine::Animation* anim(const std::string& name) { return h.comp<engine::Animation>(name); }
    Vec3 pos(const std::string& name) { return h.find(name)->localPosition(); }
    int warningsWith(const std::string& part) {
        return int(std::count_if(h.logs.begin(), h.logs.end(),
                                 [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    test::Harness h;
};

// Each key is a time followed by its values, so at time t the clip gives x = 10 t and y = 20 t.
constexpr const char* kSlide =
    R"({"length": 1, "tracks": [{"property": "position", "keys": [[0, 0, 0], [1, 10, 20]]}]})";

TEST_F(AnimationTest, PlaysAutomaticallyInterpolatesAndHoldsTheEnd) {
    scene(std::string(R"({"name": "A", "components": [{"type": "Animation", "playAutomatically": true, "clip": )") +
          kSlide + "}]}");
    EXPECT_TRUE(anim("A")->isPlaying());
    h.advance(0.5f);
    // The expected position is worked out from the real play time, because whole frames need not
    // add up to exactly 0.5 s.
    float t = anim("A")->playTime();
    EXPECT_GT(t, 0.4f);
    EXPECT_NEAR(pos("A").x, 10 * t, 1e-4);
    EXPECT_NEAR(pos("A").y, 20 * t, 1e-4);
    h.advance(1);
    EXPECT_FALSE(anim("A")->isPlaying());
    EXPECT_FLOAT_EQ(pos("A").x, 10);
    EXPECT_FLOAT_EQ(pos("A").y, 20);
}

// About 1.5 s into a 1 s clip the play time has wrapped to roughly 0.5, where the scale is 1 + 2 *
// 0.5 = 2.
TEST_F(AnimationTest, ALoopingClipWrapsAround) {
    scene(R"({"name": "A", "components": [{"type": "Animation", "playAutomatically": true,
              "clip": {"length": 1, "loop": true, "tracks": [{"property": "scale", "keys": [[0, 1], [1, 3]]}]}}]})");
    h.advance(1.5f);
    EXPECT_TRUE(anim("A")->isPlaying());
    float t = anim("A")->playTime();
    EXPECT_LT(t, 0.6f);
    EXPECT_NEAR(h.find("A")->localScale().x, 1 + 2 * t, 1e-4);
}

TEST_F(AnimationTest, WaitsForPlayAndRestartsFromTheBeginning) {
    scene(std::string(R"({"name": "A", "position": [5, 5], "components": [{"type": "Animation", "clip": )") + kSlide + "}]}");
    h.frames(5);
    EXPECT_FALSE(anim("A")->isPlaying());
    // Nothing has started the clip, so its first key of 0 has not replaced the 5 from the scene.
    EXPECT_FLOAT_EQ(pos("A").x, 5);
    EXPECT_TRUE(anim("A")->call("Play"));
    // Starting applies the first key at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(pos("A").x, 0);
    h.advance(0.5f);
    EXPECT_TRUE(anim("A")->call("Stop"));
    float held = pos("A").x;
    h.frames(10);
    EXPECT_FLOAT_EQ(pos("A").x, held);
    // Playing after a stop starts over at 0 and does not resume from the held pose.
    anim("A")->play();
    EXPECT_FLOAT_EQ(anim("A")->playTime(), 0);
    EXPECT_FLOAT_EQ(pos("A").x, 0);
}

// A track with a target acts on the child of that name. Advancing 2 s passes the end of the 1 s
// clip, so the last keys are what is checked.
TEST_F(AnimationTest, ColourAndAlphaReachTheNamedChildsGraphics) {
    scene(R"({"name": "Panel", "rect": [540, 960, 100, 100],
              "components": [{"type": "Animation", "playAutomatically": true, "clip": {"length": 1, "tracks": [
                  {"target": "Face", "property": "color", "keys": [[0, 1, 0, 0, 1], [1, 0, 0, 1, 0]]},
                  {"target": "Label", "property": "alpha", "keys": [[0, 0], [1, 1]]}]}}],
              "children": [{"name": "Face", "rect": [0, 0, 50, 50], "components": [{"type": "Image"}]},
                           {"name": "Label", "rect": [0, 0, 50, 50], "components": [{"type": "Text", "text": "x"}]}]})");
    h.advance(2);
    engine::Color face = h.comp<engine::Image>("Face")->color;
    EXPECT_FLOAT_EQ(face.r, 0);
    EXPECT_FLOAT_EQ(face.b, 1);
    EXPECT_FLOAT_EQ(face.a, 0);
    engine::Color label = h.comp<engine::Text>("Label")->color;
    EXPECT_FLOAT_EQ(label.a, 1);
    EXPECT_FLOAT_EQ(label.r, 1);  // an alpha track leaves the colour alone
}

// Spark switches on at 0.2 s and Flash hides itself at 0.5 s. The last check falls near 0.55 s, so
// the clip has stopped because its object went inactive, not because its 1 s ran out.
TEST_F(AnimationTest, ActiveStepsAndAClipThatHidesItsOwnObjectStops) {
    scene(R"({"name": "Flash", "components": [{"type": "Animation", "playAutomatically": true, "clip": {"length": 1, "tracks": [
                  {"target": "Spark", "property": "active", "keys": [[0, 0], [0.2, 1]]},
                  {"property": "active", "keys": [[0, 1], [0.5, 0]]}]}}],
              "children": [{"name": "Spark"}]})");
    // At 0.15 s a blend would already say "on"; an active track only switches at its key.
    h.advance(0.15f - h.dt);
    EXPECT_FALSE(h.find("Spark")->activeSelf());
    h.advance(0.1f);
    EXPECT_TRUE(h.find("Spark")->activeSelf());
    h.advance(0.3f);
    EXPECT_FALSE(h.find("Flash")->activeSelf());
    EXPECT_FALSE(anim("Flash")->isPlaying());
}

TEST_F(AnimationTest, UnscaledClipsRunWhileTimeStands) {
    scene(std::string(R"({"name": "Menu", "components": [{"type": "Animation", "playAutomatically": true, "unscaledTime": true, "clip": )") +
          kSlide + R"(}]}, {"name": "Game", "components": [{"type": "Animation", "playAutomatically": true, "clip": )" + kSlide + "}]}");
    // The first frame has already moved this clip, so it is compared with where it stood and not
    // with 0.
    float gameX = pos("Game").x;
    h.world->time().timeScale = 0;
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(pos("Game").x, gameX);
    EXPECT_GT(pos("Menu").x, 4);
}

TEST_F(AnimationTest, ABadClipWarnsAndDoesNothing) {
    scene(R"({"name": "A", "position": [3, 0], "components": [{"type": "Animation", "playAutomatically": true,
              "clip": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}]})");
    h.frames(3);
    // Four frames have run, counting the one in scene(), so a count of 1 shows that the warning is
    // not repeated every frame.
    EXPECT_EQ(warningsWith("wobble"), 1);
    EXPECT_FLOAT_EQ(pos("A").x, 3);
}

constexpr const char* kStates = R"({"Idle": {"length": 1, "loop": true, "tracks": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}]},
    "Run": {"length": 2, "tracks": [{"property": "position", "keys": [[0, 0, 0], [2, 8, 0]]}]}})";

TEST_F(AnimationTest, AnimatorPlaysStatesByName) {
    scene(std::string(R"({"name": "A", "components": [{"type": "Animator", "defaultState": "Idle", "states": )") + kStates + "}]}");
    auto* animator = h.comp<engine::Animator>("A");
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_GT(h.find("A")->localRotation().zAngle(), 0);

    // The third argument is a fraction of the clip's length: half of 2 s is 1 s, where x is 4.
    // Taken as seconds it would give 2. The pose is applied without waiting for a frame.
    animator->play("Run", -1, 0.5f);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_FLOAT_EQ(pos("A").x, 4);
    h.advance(3);
    EXPECT_FALSE(animator->isPlaying());
    // A finished state stays current with its last pose; there is no return to the default Idle.
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_FLOAT_EQ(pos("A").x, 8);

    // An unknown state leaves the current one and its pose alone, and asking twice for the same
    // name warns once.
    animator->play("Fly");
    animator->play("Fly");
    EXPECT_EQ(warningsWith("Fly"), 1);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_FLOAT_EQ(pos("A").x, 8);
}

}  // namespace
