// The match manager: its states, the game-over count-up, the record table, the sounds and the coins.
#include <gtest/gtest.h>

#include <ostream>

#include "match/game_manager.hpp"
#include "match_scene.hpp"
#include "player/time_bala.hpp"
#include "support/param_name.hpp"

namespace {

using matchtest::Level;
using matchtest::LevelOptions;

// The second argument false leaves the Level in its start wait. The times sit just either side of
// the 3.8 s start: 1 + 2.7 = 3.7 s is still waiting, and 0.15 s more makes 3.85 s.
TEST(GameManagerStates, WaitsThreePointEightSecondsOfGameTimeThenRunsThenEnds) {
    Level l({}, false);
    game::GameManager& gm = l.gm();
    EXPECT_EQ(game::matchManager(), &gm);
    EXPECT_FALSE(l.shown("Over"));
    EXPECT_FALSE(l.shown("RecordBadge"));
    EXPECT_FALSE(l.shown("Logro"));

    // Clearing the flag during the wait changes nothing: the match still starts on time.
    l.h.advance(1);
    gm.OverGame();
    l.h.advance(2.7f);
    EXPECT_FALSE(gm.gameStated);
    EXPECT_FALSE(gm.inigame);
    EXPECT_FALSE(l.shown("Over"));
    l.h.advance(0.15f);
    EXPECT_TRUE(gm.gameStated);
    EXPECT_TRUE(gm.inigame);

    // The same call that had no effect during the wait now ends the match. The ten further seconds
    // are far longer than the start wait, so a match that started itself again would be noticed.
    gm.OverGame();
    l.h.frames(1);
    EXPECT_FALSE(gm.gameStated);
    EXPECT_TRUE(l.shown("Over"));
    l.h.advance(10);
    EXPECT_FALSE(gm.gameStated);
}

// At scale 0 the 20 s add nothing to the wait. Once time runs again, 3.7 s still falls short of
// 3.8 s and 3.9 s passes it.
TEST(GameManagerStates, TheWaitHoldsWhileTimeStandsStill) {
    Level l({}, false);
    l.h.world->time().timeScale = 0;
    l.h.advance(20);
    EXPECT_FALSE(l.gm().gameStated);
    l.h.world->time().timeScale = 1;
    l.h.advance(3.7f);
    EXPECT_FALSE(l.gm().gameStated);
    l.h.advance(0.2f);
    EXPECT_TRUE(l.gm().gameStated);
}

TEST(GameManagerStates, NoManagerMeansNull) {
    test::Harness h(matchtest::fixtureContent());
    // The object has the right name but no GameManager component, and the name alone must not be
    // enough.
    h.loadSceneJson(R"({"objects": [{"name": "Manager control"}]})");
    h.frames(1);
    EXPECT_EQ(game::matchManager(), nullptr);
}

// Whoever looks for the manager or the player and finds none says so once, however often it looks.
TEST(GameManagerStates, AMissingManagerOrPlayerIsSaidOncePerAsker) {
    test::Harness h(matchtest::fixtureContent());
    h.loadSceneJson(R"({"objects": [{"name": "Manager control"}, {"name": "Asker", "components": [{"type": "Camera"}]}]})");
    h.frames(1);
    ASSERT_NE(h.find("Asker"), nullptr);
    const engine::Component& asker = *h.find("Asker")->components().front();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game::matchManager("LookupA"), nullptr);
        EXPECT_EQ(game::matchManager("LookupB"), nullptr);
        EXPECT_EQ(game::playerObject(asker), nullptr);
        EXPECT_EQ(game::playerWeapon(asker), nullptr);
    }
    // LookupB still gets its own line after LookupA has had one, and the two player lookups log
    // separately for the same camera. For those two the asker is a component, and its type heads
    // the message.
    EXPECT_EQ(h.logCount("LookupA: no match manager on \"Manager control\""), 1);
    EXPECT_EQ(h.logCount("LookupB: no match manager on \"Manager control\""), 1);
    EXPECT_EQ(h.logCount("Camera: no object \"Player\""), 1);
    EXPECT_EQ(h.logCount("Camera: no \"Player\" with a timeBala"), 1);
}

// --- record table ---

struct RecordCase {
    // Record, Record2 and Record3 before the match ends, highest first.
    int table[3];
    int score;
    int expected[3];
    const char* medal;  // sprite on "New Record", or "" for none
    const char* star;   // star object shown, or "" for none
};

std::ostream& operator<<(std::ostream& os, const RecordCase& c) {
    return os << "table " << c.table[0] << "/" << c.table[1] << "/" << c.table[2] << " score " << c.score;
}

class RecordTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTable, EntersTheScoreWhereItBelongs) {
    const RecordCase& c = GetParam();
    Level l;
    // The table is written once the Level is already built, so a case passes only if the manager
    // reads the store when it evaluates the score.
    l.h.store->setInt("Record", c.table[0]);
    l.h.store->setInt("Record2", c.table[1]);
    l.h.store->setInt("Record3", c.table[2]);
    l.h.store->setInt("StadoSonido", 1);
    game::GameManager& gm = l.gm();
    gm.virusMuertos = c.score;
    gm.gameStated = false;
    // The count-up runs at 30 points per second and must finish before the score is evaluated: 60
    // points take 2 s, and 0.3 s is margin.
    l.h.advance(float(c.score) / 30 + 0.3f);

    // door turns true once the score has been evaluated; until then none of the checks below would
    // mean anything.
    ASSERT_TRUE(gm.door);
    EXPECT_EQ(l.h.store->getInt("Record"), c.expected[0]);
    EXPECT_EQ(l.h.store->getInt("Record2"), c.expected[1]);
    EXPECT_EQ(l.h.store->getInt("Record3"), c.expected[2]);
    EXPECT_EQ(l.textOf("PuntosDeath"), std::to_string(c.score));

    const bool placed = c.medal[0] != 0;
    auto* image = l.h.comp<engine::Image>("New Record");
    // Without a place in the table the image keeps sprite id -1, meaning no medal.
    EXPECT_EQ(image->sprite.id, placed ? l.h.content->spriteId(c.medal) : -1);
    EXPECT_EQ(l.shown("RecordBadge"), placed);
    for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_EQ(l.shown(star), std::string(star) == c.star) << star;
    EXPECT_EQ(l.h.comp<engine::ParticleSystem>("CountParticles")->isPlaying(), !placed);
    // OutSound also carries the game-over sound, so that it is playing does not prove a record.
    // The clip has to be "record" as well.
    EXPECT_EQ(l.clipOf("OutSound") == "record" && l.playing("OutSound"), placed);
    EXPECT_TRUE(l.playing("FinishSound"));
    EXPECT_TRUE(l.animPlaying("RecordAni"));
    EXPECT_FALSE(l.playing("CountSound"));
}

// A better score pushes the lower ones down: 40 against 50/30/10 gives 50/40/30 and the 10 drops
// out. A score must beat an entry to take its place, so 50, 30 and 10 leave the table unchanged,
// and so does 0 against an empty table.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTable,
    ::testing::Values(RecordCase{{50, 30, 10}, 60, {60, 50, 30}, "medal_gold", "Star1"},
                      RecordCase{{50, 30, 10}, 40, {50, 40, 30}, "medal_silver", "Star2"},
                      RecordCase{{50, 30, 10}, 20, {50, 30, 20}, "medal_bronze", "Star3"},
                      RecordCase{{50, 30, 10}, 50, {50, 30, 10}, "", ""},
                      RecordCase{{50, 30, 10}, 30, {50, 30, 10}, "", ""},
                      RecordCase{{50, 30, 10}, 10, {50, 30, 10}, "", ""},
                      RecordCase{{50, 30, 10}, 5, {50, 30, 10}, "", ""},
                      RecordCase{{0, 0, 0}, 7, {7, 0, 0}, "medal_gold", "Star1"},
                      RecordCase{{0, 0, 0}, 0, {0, 0, 0}, "", ""}),
    test::PrintedName{});

// With nothing to count up, one frame is enough to reach the evaluation. Zero earns no place,
// hence the count particles.
TEST(GameManagerOver, AScoreOfZeroIsEvaluatedInTheFirstOverFrame) {
    Level l;
    l.gm().gameStated = false;
    l.h.frames(1);
    EXPECT_TRUE(l.gm().door);
    EXPECT_TRUE(l.h.comp<engine::ParticleSystem>("CountParticles")->isPlaying());
}

// --- count-up ---

class CountUp : public ::testing::TestWithParam<float> {};

TEST_P(CountUp, CountsThirtyPointsPerSecondOfGameTime) {
    const float scale = GetParam();
    Level l;
    game::GameManager& gm = l.gm();
    // At full speed 500 points need almost 17 s, so after 2 s the count is still under way and
    // door must be false.
    gm.virusMuertos = 500;
    gm.gameStated = false;
    l.h.world->time().timeScale = scale;
    l.h.advance(2);
    // Two seconds give 60, 30 and 0 points for the scales 1, 0.5 and 0. One point is a thirtieth
    // of a second, which the tolerance leaves for frame steps.
    EXPECT_NEAR(gm.a, 60 * scale, 1);
    EXPECT_EQ(l.textOf("PuntosDeath"), std::to_string(gm.a));
    EXPECT_FALSE(gm.door);
    // The count-up sound starts with the first over frame, even when time stands still.
    EXPECT_TRUE(l.playing("CountSound"));
    EXPECT_TRUE(gm.swichCound);
}

INSTANTIATE_TEST_SUITE_P(Scales, CountUp, ::testing::Values(1.0f, 0.5f, 0.0f), test::PrintedName{"TimeScale"});

// --- sounds and the sound flag ---

class OverSounds : public ::testing::TestWithParam<int> {};

TEST_P(OverSounds, TheFlagSilencesGameOverLaughAndRecordButNotCountUpOrFinish) {
    const bool on = GetParam() == 1;
    Level l;
    l.h.store->setInt("StadoSonido", GetParam());
    game::GameManager& gm = l.gm();
    gm.virusMuertos = 5;  // an empty table: a record
    gm.gameStated = false;
    l.h.frames(1);
    EXPECT_EQ(l.playing("OutSound"), on);
    if (on) {
        EXPECT_EQ(l.clipOf("OutSound"), "game_over");
    }
    EXPECT_EQ(l.playing("Risa"), on);
    EXPECT_EQ(l.clipOf("Risa"), "laugh");
    EXPECT_TRUE(l.playing("CountSound"));
    EXPECT_FALSE(gm.SichOversound);

    // Five points take about 0.17 s to count, so half a second covers the count-up and the
    // evaluation.
    l.h.advance(0.5f);
    ASSERT_TRUE(gm.door);
    EXPECT_EQ(l.h.store->getInt("Record"), 5);
    EXPECT_EQ(l.playing("OutSound"), on);
    // The clip changes to "record" even with the flag at 0, when the source stays silent. The clip
    // name therefore does not tell whether anything was heard.
    EXPECT_EQ(l.clipOf("OutSound"), "record");
    EXPECT_TRUE(l.playing("FinishSound"));
    EXPECT_EQ(l.clipOf("FinishSound"), "finish");
    EXPECT_FALSE(l.playing("CountSound"));
}

INSTANTIATE_TEST_SUITE_P(Flag, OverSounds, ::testing::Values(0, 1), test::PrintedName{"Flag"});

TEST(GameManagerOver, TheGameOverSoundPlaysOnce) {
    Level l;
    l.h.store->setInt("StadoSonido", 1);
    l.gm().virusMuertos = 100;
    l.gm().gameStated = false;
    l.h.frames(1);
    // Both sources are silenced by hand so that a second start would be noticed. The 100 points
    // take over 3 s to count, so the record sound cannot start on OutSound within the second that
    // follows.
    l.src("OutSound").stop();
    l.src("Risa").stop();
    l.h.advance(1);
    EXPECT_FALSE(l.playing("OutSound"));
    EXPECT_FALSE(l.playing("Risa"));
}

// --- coins ---

TEST(GameManagerCoins, BanksTheMatchCoinsAndShowsTheSumOnThePanel) {
    LevelOptions o;
    o.playerCoins = 7;
    o.store = {{"monedas", 40}};
    Level l(o, false);
    // The panel shows the stored total before the match has begun.
    EXPECT_EQ(l.textOf("Money"), "40");
    l.h.advance(matchtest::kStartWait + 0.1f);

    // As an enemy ends the match: clear the flag, then bank.
    game::GameManager& gm = l.gm();
    gm.virusMuertos = 3;
    gm.gameStated = false;
    gm.SumarMonedasTotales();
    // The sum 40 + 7 is in the store as soon as the call returns, with no frame in between; the
    // panel is checked after the evaluation.
    EXPECT_EQ(l.h.store->getInt("monedas"), 47);
    l.h.advance(0.5f);
    ASSERT_TRUE(gm.door);
    EXPECT_EQ(l.textOf("Money"), "47");
}

// --- shield animation and navigation ---

TEST(GameManagerShield, PlaysTheAnimationOfTheChosenCharacter) {
    // Indexed by the value of SlecPlayer. The empty entry equals none of the names, so character 3
    // must play no shield animation.
    const char* expected[] = {"Shield1", "Shield2", "Shield3", ""};
    for (int character = 0; character < 4; ++character) {
        // A new Level for each character keeps an animation started in one round from counting in
        // the next.
        Level l({}, false);
        l.h.store->setInt("SlecPlayer", character);
        l.gm().AnimacionEScudo();
        for (const char* s : {"Shield1", "Shield2", "Shield3"})
            EXPECT_EQ(l.animPlaying(s), std::string(s) == expected[character]) << character << " " << s;
    }
}

TEST(GameManagerNavigation, ReloadsTheActiveSceneByNameOrGoesToTheMenu) {
    using Op = void (game::GameManager::*)();
    struct Case {
        Op op;
        float scaleBefore;
        int scene;
        float scaleAfter;
    };
    // Only SalirMenuPausa changes the time scale, and it flips it: 0 becomes 1 and 1 becomes 0.
    // The others leave it as it was, so a restart at 0.5 stays at 0.5.
    const Case cases[] = {{&game::GameManager::JugarOtra, 1, 1, 1},
                          {&game::GameManager::ReiniciarGame, 0.5f, 1, 0.5f},
                          {&game::GameManager::SalirMenu, 1, 0, 1},
                          {&game::GameManager::SalirMenuPausa, 0, 0, 1},
                          {&game::GameManager::SalirMenuPausa, 1, 0, 0}};
    for (const Case& c : cases) {
        test::Harness h(matchtest::fixtureContent());
        h.loadScene(1);
        h.frames(1);
        ASSERT_NE(h.find("In B"), nullptr);
        auto& gm = h.world->createObject("Manager control").addComponent<game::GameManager>();
        h.world->time().timeScale = c.scaleBefore;
        (gm.*c.op)();
        // The time scale is compared right after the call, the scene only after another frame.
        EXPECT_EQ(h.world->time().timeScale, c.scaleAfter);
        h.frames(1);
        EXPECT_EQ(h.world->activeSceneIndex(), c.scene);
        // The manager was added by hand, so a fresh load does not contain it. For the two restarts
        // the scene index is 1 before and after, and this absence is what proves the reload.
        EXPECT_EQ(h.find("Manager control"), nullptr);
        EXPECT_NE(h.find(c.scene == 0 ? "In A" : "In B"), nullptr);
    }
}

}  // namespace
