// Slow motion, the pause toggle, the pause panel and the touch hint.
#include <gtest/gtest.h>

#include "match_scene.hpp"
#include "match/time_effects.hpp"

namespace {

constexpr const char* kScene = R"({"objects": [
    {"name": "SlowMotion", "components": [{"type": "slowMotion"}]},
    {"name": "Pause", "components": [{"type": "pausaSistem"}]},
    {"name": "Pause control", "components": [{"type": "controlAni", "pausaAni": "Panel", "panelPausa": "Panel"}]},
    {"name": "Panel", "components": [{"type": "Animator",
        "states": {"PanelPausaEntra": {"length": 0.5}, "PanelPausaSale": {"length": 0.5}}}]}
]})";

class TimeEffects : public ::testing::Test {
protected:
    TimeEffects() : h(matchtest::fixtureContent()) { load(); }
    // Loads the scene afresh, as a reload of the level does; the time scale is kept.
    void load() {
        h.loadSceneJson(kScene);
        h.frames(1);
        EXPECT_EQ(h.world->loadError(), "");
    }
    float& scale() { return h.world->time().timeScale; }
    game::slowMotion& slow() { return *h.comp<game::slowMotion>("SlowMotion"); }
    game::pausaSistem& pause() { return *h.comp<game::pausaSistem>("Pause"); }
    game::controlAni& panel() { return *h.comp<game::controlAni>("Pause control"); }
    bool panelShown() { return h.find("Panel")->activeSelf(); }
    test::Harness h;
};

TEST_F(TimeEffects, SlowMotionWithDefaultsClimbsBackInOneRealSecondAndKeepsTheFinerStep) {
    EXPECT_FLOAT_EQ(slow().SlowMotionFact, 0.5f);
    EXPECT_FLOAT_EQ(slow().SlowLenght, 2);
    slow().DoSlowMotion();
    EXPECT_FLOAT_EQ(scale(), 0.5f);
    EXPECT_FLOAT_EQ(h.world->time().fixedDeltaTime, 0.01f);
    h.advance(0.5f);
    EXPECT_NEAR(scale(), 0.75f, 1e-4f);
    h.advance(0.5f);
    EXPECT_NEAR(scale(), 1, 1e-4f);
    h.frames(1);
    EXPECT_EQ(scale(), 1);
    h.advance(2);
    EXPECT_EQ(scale(), 1);
    EXPECT_FLOAT_EQ(h.world->time().fixedDeltaTime, 0.01f);
}

TEST_F(TimeEffects, TheToggleTurnsExactlyZeroIntoOneAndAnythingElseIntoZero) {
    // Pairs of scale before and after. The 0.01 row shows that the comparison with zero has no
    // tolerance.
    const float cases[][2] = {{0, 1}, {1, 0}, {0.5f, 0}, {0.01f, 0}};
    for (const auto& c : cases) {
        scale() = c[0];
        pause().Pause();
        EXPECT_EQ(scale(), c[1]) << c[0];
        // The first call changed the scale, so it is set again before the free function is held to
        // the same rule.
        scale() = c[0];
        game::toggleTimeScale();
        EXPECT_EQ(scale(), c[1]) << c[0];
    }
}

// With slow motion in the scene, a pause used to be lifted back to normal speed within two seconds.
TEST_F(TimeEffects, APauseHoldsWhileASlowMotionComponentIsActive) {
    pause().Pause();
    EXPECT_EQ(scale(), 0);
    h.advance(10);
    EXPECT_EQ(scale(), 0);
    pause().Pause();
    EXPECT_EQ(scale(), 1);
}

TEST_F(TimeEffects, APauseDuringTheClimbHoldsUntilToggledBack) {
    slow().DoSlowMotion();
    h.advance(0.3f);
    ASSERT_GT(scale(), 0.5f);
    ASSERT_LT(scale(), 1);
    pause().Pause();
    EXPECT_EQ(scale(), 0);
    h.advance(5);
    EXPECT_EQ(scale(), 0);
    pause().Pause();
    EXPECT_EQ(scale(), 1);
    h.advance(1);
    EXPECT_EQ(scale(), 1);

    // A later bomb slows time again as before.
    slow().DoSlowMotion();
    EXPECT_FLOAT_EQ(scale(), 0.5f);
    h.advance(1.1f);
    EXPECT_EQ(scale(), 1);
}

// The level is played again within the climb of its last bomb: the new scene's slow motion, which
// set nothing itself, still brings the scale back, and a pause carried over still holds.
TEST_F(TimeEffects, ASlowScaleLeftOverFromTheSceneBeforeClimbsBackAndAPauseHolds) {
    slow().DoSlowMotion();
    h.advance(0.2f);
    ASSERT_LT(scale(), 0.7f);
    load();
    h.advance(1);
    EXPECT_EQ(scale(), 1);

    scale() = 0.3f;  // whoever set it
    h.advance(1.5f);
    EXPECT_EQ(scale(), 1);

    scale() = 0;
    load();
    h.advance(3);
    EXPECT_EQ(scale(), 0);
}

// The panel opens at a scale of about 0.6, so 0.5 s of game time takes roughly 0.65 real seconds.
// The climb would need 0.8, so the delayed pause arrives before it is over.
TEST_F(TimeEffects, ThePausePanelStopsTimeDuringTheClimbToo) {
    slow().DoSlowMotion();
    h.advance(0.2f);
    panel().AbrirPanel();
    h.advance(1);  // DelayPause runs after 0.5 s of (slowed) game time
    EXPECT_EQ(scale(), 0);
    h.advance(5);
    EXPECT_EQ(scale(), 0);
    EXPECT_TRUE(panelShown());
}

TEST_F(TimeEffects, OpeningThePanelShowsItAtOnceAndStopsTimeHalfASecondOfGameTimeLater) {
    EXPECT_FALSE(panelShown());
    panel().AbrirPanel();
    EXPECT_TRUE(panelShown());
    // 0.45 and then 0.55 seconds bracket the half-second delay.
    h.advance(0.45f);
    EXPECT_EQ(scale(), 1);
    h.advance(0.1f);
    EXPECT_EQ(scale(), 0);

    // Opened while time stands: the delayed pause waits for game time to run.
    scale() = 0;
    panel().AbrirPanel();
    h.advance(3);
    EXPECT_EQ(scale(), 0);
    scale() = 1;
    h.advance(0.45f);
    EXPECT_EQ(scale(), 1);
    h.advance(0.1f);
    EXPECT_EQ(scale(), 0);
}

// The panel has to stay active while PanelPausaSale plays, so hiding it comes after the 0.5 s exit
// and must not stop time again.
TEST_F(TimeEffects, ClosingFromAStandstillRunsTimeAtOnceAndHidesThePanelHalfASecondLater) {
    panel().AbrirPanel();
    h.advance(0.6f);
    ASSERT_EQ(scale(), 0);
    panel().CerrarPanel();
    EXPECT_EQ(scale(), 1);
    EXPECT_EQ(h.comp<engine::Animator>("Panel")->currentState(), "PanelPausaSale");
    EXPECT_TRUE(panelShown());
    h.advance(0.45f);
    EXPECT_TRUE(panelShown());
    h.advance(0.1f);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(scale(), 1);
}

// Continue pressed before the opening half second is over: the pause still due never comes, and the
// panel goes as after any close.
TEST_F(TimeEffects, AQuickContinueCancelsThePauseStillDue) {
    panel().AbrirPanel();
    h.advance(0.3f);
    panel().CerrarPanel();
    EXPECT_EQ(scale(), 1);
    h.advance(0.6f);
    EXPECT_FALSE(panelShown());
    h.advance(2);
    EXPECT_EQ(scale(), 1);

    // Within a slow motion: the climb goes on.
    slow().DoSlowMotion();
    panel().AbrirPanel();
    h.advance(0.2f);
    panel().CerrarPanel();
    EXPECT_GT(scale(), 0.5f);
    h.advance(1);
    EXPECT_EQ(scale(), 1);
}

// Pause pressed again before the closing half second is over: the hide still due must not take the
// panel away while time stands.
TEST_F(TimeEffects, AQuickReopenKeepsThePanelShown) {
    panel().AbrirPanel();
    h.advance(0.6f);
    ASSERT_EQ(scale(), 0);
    panel().CerrarPanel();
    h.advance(0.2f);
    panel().AbrirPanel();
    h.advance(1);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(scale(), 0);
    panel().CerrarPanel();
    EXPECT_EQ(scale(), 1);
    h.advance(0.6f);
    EXPECT_FALSE(panelShown());
}

// --- touch hint ---

class TouchHint : public ::testing::Test {
protected:
    // The options must be filled before the level is built, hence the pointer. The hint's clip
    // lasts 1000 s, so within these tests its play time falls back only when it is started again.
    TouchHint() {
        matchtest::LevelOptions o;
        o.extraObjects = R"(, {"name": "Hint", "components": [{"type": "Animation", "clip": {"length": 1000}},
                                                               {"type": "touchTuto", "TouchControl": "Hint"}]})";
        level = std::make_unique<matchtest::Level>(o, false);
    }
    test::Harness& h() { return level->h; }
    // Runs for `seconds` and returns the game times at which the hint started.
    std::vector<double> run(float seconds) {
        std::vector<double> starts;
        auto* anim = h().comp<engine::Animation>("Hint");
        // Rounds to the nearest whole number of frames.
        int n = int(seconds / h().dt + 0.5f);
        for (int i = 0; i < n; ++i) {
            float before = anim->playTime();
            bool was = anim->isPlaying();
            h().frames(1);
            // A restart while the clip is still playing leaves isPlaying true, so it is recognised
            // by the play time dropping, for example from about 1 s to nearly 0.
            if (anim->isPlaying() && (!was || anim->playTime() < before)) starts.push_back(h().world->time().time);
        }
        return starts;
    }
    void touch(engine::PointerPhase phase) {
        h().world->input().pointer({0, {540, 960}, phase});
    }
    std::unique_ptr<matchtest::Level> level;
};

// The first two runs step across the start of the match, which leaves `start` up to 0.05 s late
// and explains the wider tolerance. In the next 4.5 s the hint starts at about 2, 3 and 4 s; the
// one at 5 s falls outside.
TEST_F(TouchHint, PlaysTwoSecondsAfterTheStartThenEverySecondUntilTheMatchEnds) {
    EXPECT_TRUE(run(matchtest::kStartWait - 0.05f).empty());
    auto starts = run(0.1f);
    EXPECT_TRUE(starts.empty());
    ASSERT_TRUE(level->gm().gameStated);
    const double start = h().world->time().time;
    starts = run(4.5f);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0] - start, 2, 0.1);
    EXPECT_NEAR(starts[1] - starts[0], 1, 0.02);
    EXPECT_NEAR(starts[2] - starts[1], 1, 0.02);

    level->gm().OverGame();
    EXPECT_TRUE(run(5).empty());
    EXPECT_FALSE(h().comp<game::touchTuto>("Hint")->isInvoking());
}

// While the finger is down the repeating start is cancelled, so four seconds bring nothing. The
// wait is then counted from the release, not from the touch, and 2.5 s has room for one start
// only.
TEST_F(TouchHint, ATouchCancelsAndTheReleaseStartsANewTwoSecondWait) {
    run(matchtest::kStartWait + 0.1f);
    ASSERT_EQ(run(2.5f).size(), 1u);
    touch(engine::PointerPhase::Down);
    EXPECT_TRUE(run(4).empty());
    touch(engine::PointerPhase::Up);
    const double released = h().world->time().time;
    auto starts = run(2.5f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0] - released, 2, 0.05);
}

}  // namespace
