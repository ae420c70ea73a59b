// The mana bar: ten king-virus steps fill it, the full bar powers three weapons and drains, and a
// latch decides which later steps count.
#include <gtest/gtest.h>

#include "engine/components.hpp"
#include "player/mana_bar.hpp"
#include "player/time_bala.hpp"
#include "player_support.hpp"

namespace {

// Builds a scene with one bar and three weapons and steps it frame by frame. A test has to call
// load() first: until then bar and image are null, and the helpers dereference them.
class ManaBarTest : public ::testing::Test {
protected:
    void load(int reductVelo, bool sound = false) {
        h.store->setInt("ShowCapsule", 2);  // restore interval 0.9
        h.store->setInt("StadoSonido", sound ? 1 : 0);
        std::string weapons;
        for (const char* w : {"W1", "W2", "W3"})
            weapons += std::string(R"(, {"name": ")") + w + R"(", "components": [{"type": "timeBala", "shotBetw": 1}]})";
        p.scene(R"({"name": "Bar Mana", "components": [{"type": "AudioSource"},
              {"type": "ManaBar", "reductVelo": )" + std::to_string(reductVelo) + R"(, "player1": "W1",
               "player2": "W2", "player3": "W3", "AudioClip": "mana_full"}],
            "children": [{"name": "Frame", "children": [{"name": "bar", "rect": [0, 0, 400, 40],
                          "components": [{"type": "Image"}]}]}]})" + weapons);
        // A failed ASSERT leaves load() but not the test that called it.
        ASSERT_EQ(h.world->loadError(), "");
        bar = h.comp<game::ManaBar>("Bar Mana");
        image = h.comp<engine::Image>("bar");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(image, nullptr);
    }
    float fill() const { return image->fillAmount(); }
    void fillUp() {
        for (int i = 0; i < 10; ++i) bar->UpManaPower();
    }
    std::vector<float> intervals() const {
        std::vector<float> out;
        for (const char* w : {"W1", "W2", "W3"}) out.push_back(h.comp<game::timeBala>(w)->shotBetw);
        return out;
    }
    // Runs whole frames until the target time is reached, so it can overshoot by part of a frame;
    // the tests leave margins or tolerances for that.
    void advance(double seconds) {
        double end = h.world->time().time + seconds;
        while (h.world->time().time < end) h.frames(1);
    }

    playertest::PlayerHarness p;
    // Refers into p, so p has to be declared, and therefore constructed, before it.
    test::Harness& h = p.h;
    game::ManaBar* bar = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(ManaBarTest, StartsEmptyAndTheTenthStepFillsItAndPowersAllThreeWeapons) {
    load(1);
    EXPECT_EQ(fill(), 0);
    EXPECT_EQ(bar->AudioSource.get(), h.comp<engine::AudioSource>("Bar Mana"));
    EXPECT_EQ(h.comp<engine::AudioSource>("Bar Mana")->clip.id, h.content->clipId("mana_full"));
    float expected = 0;
    for (int i = 1; i <= 9; ++i) {
        bar->UpManaPower();
        // Adds 0.1f step by step, as the bar is expected to, because the exact comparison would
        // notice the different rounding of i * 0.1f.
        expected += 0.1f;
        EXPECT_EQ(fill(), expected) << "step " << i;
        EXPECT_EQ(bar->amountBar, 0);
    }
    EXPECT_EQ(h.logCount("image amount = 0"), 9);
    EXPECT_EQ(intervals(), (std::vector<float>{1, 1, 1}));
    bar->UpManaPower();
    // Must be exactly 1, although ten float additions of 0.1f do not give exactly 1.
    EXPECT_EQ(fill(), 1);
    EXPECT_EQ(bar->amountBar, 1);
    EXPECT_TRUE(bar->siwch);
    EXPECT_EQ(h.logCount("image amount = 1"), 1);
    EXPECT_EQ(h.logs.back(), "image amount = 1");
    EXPECT_EQ(intervals(), (std::vector<float>{0.1f, 0.1f, 0.1f}));
    // Sound is off: the full-bar sound plays all the same, and only it.
    EXPECT_EQ(p.plays("mana_full"), 1);
    EXPECT_EQ(p.audio->plays.size(), 1u);
    advance(5.05);
    // When the power ends, the weapons get the 0.9 interval that belongs to the stored ShowCapsule
    // setting, not the 1 they were loaded with.
    EXPECT_EQ(intervals(), (std::vector<float>{0.9f, 0.9f, 0.9f}));
}

TEST_F(ManaBarTest, FullBarDrainsToZeroInTenSecondsThenIgnoresOneStepAndTakesTheNext) {
    load(1);
    fillUp();
    // With reductVelo 1 the bar loses 0.1 a second, so about 0.01 is left here and the next 0.2
    // seconds empty it.
    advance(9.9);
    EXPECT_GT(fill(), 0);
    advance(0.2);
    EXPECT_EQ(fill(), 0);
    EXPECT_TRUE(bar->siwch);  // drained, still latched
    size_t logs = h.logs.size();
    bar->UpManaPower();
    EXPECT_EQ(fill(), 0);
    EXPECT_EQ(h.logs.size(), logs);  // a step that stops at the latch writes nothing
    // The ignored step lets this frame clear the latch; the frames that ran after the bar emptied
    // had left it set.
    h.frames(1);
    EXPECT_FALSE(bar->siwch);
    bar->UpManaPower();
    EXPECT_FLOAT_EQ(fill(), 0.1f);
    EXPECT_EQ(h.logs.back(), "image amount = 0");
    EXPECT_EQ(p.plays("mana_full"), 1);
}

TEST_F(ManaBarTest, KingKillThreeSecondsAfterFillingStopsTheDrainWhereItStands) {
    load(1);
    fillUp();
    advance(3);
    float atKill = fill();
    // Three seconds at 0.1 a second take 0.3 off the full bar.
    EXPECT_NEAR(atKill, 0.7f, 0.01f);
    bar->UpManaPower();
    EXPECT_EQ(fill(), atKill);
    // A step during the drain adds nothing to the bar but resets amountBar, which ends the drain.
    EXPECT_EQ(bar->amountBar, 0);
    h.frames(1);  // this frame clears the latch without draining
    EXPECT_EQ(fill(), atKill);
    EXPECT_FALSE(bar->siwch);
    advance(1);
    EXPECT_EQ(fill(), atKill);
    bar->UpManaPower();
    // Filling resumes from the level where the drain stopped: 0.7 + 0.1.
    EXPECT_NEAR(fill(), 0.8f, 0.01f);
    EXPECT_EQ(h.logs.back(), "image amount = 0");
    EXPECT_EQ(p.plays("mana_full"), 1);  // no second mana power
}

TEST_F(ManaBarTest, WithoutDrainTheBarStaysFullAndTheManaPowerComesOnce) {
    load(0);
    fillUp();
    advance(6);
    EXPECT_EQ(fill(), 1);
    EXPECT_EQ(intervals(), (std::vector<float>{0.9f, 0.9f, 0.9f}));
    size_t logs = h.logs.size();
    // Ten more steps on a bar that is still full stop at the latch: no log line, no sound and no
    // new weapon power.
    fillUp();
    advance(1);
    EXPECT_EQ(fill(), 1);
    EXPECT_TRUE(bar->siwch);
    EXPECT_EQ(intervals(), (std::vector<float>{0.9f, 0.9f, 0.9f}));
    EXPECT_EQ(h.logs.size(), logs);
    EXPECT_EQ(p.plays("mana_full"), 1);
}

TEST_F(ManaBarTest, DrainRateFollowsReductVelo) {
    load(2);
    fillUp();
    advance(2.5);
    // reductVelo 2 drains 0.2 a second: 2.5 seconds remove half, and at 5.1 seconds in total the
    // bar is past empty and holds at 0.
    EXPECT_NEAR(fill(), 0.5f, 0.01f);
    advance(2.6);
    EXPECT_EQ(fill(), 0);
}

}  // namespace
