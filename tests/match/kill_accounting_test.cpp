// DowPoint: the score, the lifetime count, the speed bonus, the calls out and the achievement ladder.
#include <gtest/gtest.h>

#include <ostream>

#include "match/game_manager.hpp"
#include "match_scene.hpp"
#include "support/param_name.hpp"

namespace {

using matchtest::Level;
using matchtest::LevelOptions;

// Store keys in ladder order: index i holds the flag of step i + 1, and the tests below rely on
// that.
const char* const kFlags[] = {"Principiante", "Guerrero", "Profesional", "Leyenda", "Asesino"};

TEST(DowPoint, CountsTheKillEverywhereAndCallsMusicAndSpawnerWithTheNewCount) {
    LevelOptions o;
    o.store = {{"virusDth", 10}, {"StadoMusic", 1}};
    Level l(o);
    game::GameManager& gm = l.gm();
    gm.virusMuertos = 199;
    // Three viruses tell the old count from the new one: at 199 kills the spawner would add a
    // fourth, at 200 it does not.
    l.setViruses(3);
    const std::string startClip = l.clipOf("MusicOut");

    gm.DowPoint();
    EXPECT_EQ(gm.virusMuertos, 200);
    EXPECT_EQ(l.h.store->getInt("virusDth"), 11);
    EXPECT_EQ(l.textOf("Puntos"), "200");
    EXPECT_TRUE(l.animPlaying("TextAni"));
    EXPECT_FLOAT_EQ(gm.spoVelo, 0.03f);
    // Both calls already see the 200th kill: the music switches and the spawner, with 3 viruses
    // present, holds back as it does from 200 kills on.
    EXPECT_NE(l.clipOf("MusicOut"), startClip);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(l.clipOf("MusicOut").rfind("music_level_end", 0), 0u);
    // numVirus holds what the spawner counted, which shows that the check ran and chose to add
    // nothing.
    EXPECT_EQ(l.spawner().numVirus, 3);
    EXPECT_EQ(l.viruses(), 3);
}

// Each kill adds 0.03 until the bonus is above 4. Kill 133 brings it to 3.99, so kill 134 still
// adds and ends at 4.02; later kills leave it there. The vector is indexed by kill - 1.
TEST(DowPoint, TheSpeedBonusStopsOnceAboveFour) {
    Level l;
    game::GameManager& gm = l.gm();
    std::vector<float> bonus;
    for (int kill = 1; kill <= 160; ++kill) {
        gm.DowPoint();
        bonus.push_back(gm.spoVelo);
    }
    EXPECT_LE(bonus[132], 4.0f);  // kill 133
    EXPECT_NEAR(bonus[133], 4.02f, 1e-3f);
    for (size_t i = 134; i < bonus.size(); ++i) EXPECT_EQ(bonus[i], bonus[133]) << "kill " << i + 1;
}

struct LadderCase {
    int flagsSet;    // steps 1..flagsSet already unlocked
    int virusDth;    // lifetime kills before the kill
    int killsSoFar;  // virusMuertos before the kill
    int unlocks;     // step unlocked by the kill (1..5), 0 for none
    const char* name;
    const char* points;
};

std::ostream& operator<<(std::ostream& os, const LadderCase& c) {
    return os << c.flagsSet << " steps set, virusDth " << c.virusDth << ", kill " << c.killsSoFar + 1;
}

class Ladder : public ::testing::TestWithParam<LadderCase> {};

TEST_P(Ladder, UnlocksOnlyTheNextStepAndOnlyWhenItsConditionHolds) {
    const LadderCase& c = GetParam();
    LevelOptions o;
    // logro starts in step with the flags set below. StadoSonido is 0 so that the pop-up sound is
    // tested with sound switched off.
    o.store = {{"virusDth", c.virusDth}, {"logro", c.flagsSet}, {"StadoSonido", 0}};
    for (int i = 0; i < c.flagsSet; ++i) o.store[kFlags[i]] = 1;
    Level l(o);
    game::GameManager& gm = l.gm();
    gm.virusMuertos = c.killsSoFar;
    gm.DowPoint();

    // The conditional applies to the whole or-expression. With 3 steps set and step 4 unlocked,
    // indexes 0 to 2 are 1 from before, index 3 is 1 from this kill and index 4 stays 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l.h.store->getInt(kFlags[i]), i < c.flagsSet || i + 1 == c.unlocks ? 1 : 0) << kFlags[i];
    EXPECT_EQ(l.h.store->getInt("logro"), c.flagsSet + (c.unlocks ? 1 : 0));
    const bool popUp = c.unlocks != 0;
    EXPECT_EQ(l.shown("Logro"), popUp);
    // The pop-up sound ignores the sound flag.
    EXPECT_EQ(l.playing("LogroSound"), popUp);
    EXPECT_EQ(l.h.comp<engine::ParticleSystem>("RecordParticles")->isPlaying(), popUp);
    EXPECT_EQ(l.animPlaying("LogroAni"), popUp);
    EXPECT_EQ(l.textOf("LogroName"), c.name);
    EXPECT_EQ(l.textOf("LogroCont"), c.points);
}

// The kill itself counts towards the threshold: 118 before it makes 119 and unlocks nothing, 119
// makes 120 and unlocks step 1. Step 5 looks at the lifetime count instead, so 9999 becomes 10000
// and unlocks it on only the sixth kill of the match.
INSTANTIATE_TEST_SUITE_P(
    Steps, Ladder,
    ::testing::Values(LadderCase{0, 0, 118, 0, "", ""}, LadderCase{0, 0, 119, 1, "Beginner", "120 puntos"},
                      LadderCase{1, 0, 150, 0, "", ""}, LadderCase{1, 0, 199, 2, "Warrior", "200 puntos"},
                      LadderCase{2, 0, 248, 0, "", ""}, LadderCase{2, 0, 249, 3, "Professional", "250 puntos"},
                      LadderCase{3, 0, 399, 4, "Legend", "400 puntos"},
                      LadderCase{4, 9998, 5, 0, "", ""}, LadderCase{4, 9999, 5, 5, "Enemy", "10.000"},
                      LadderCase{5, 50000, 500, 0, "", ""},
                      // "Asesino" waits for steps 1 to 4, however many lifetime kills there are.
                      LadderCase{0, 20000, 5, 0, "", ""}, LadderCase{3, 20000, 100, 0, "", ""},
                      // Far past every threshold, still one step per kill.
                      LadderCase{0, 20000, 999, 1, "Beginner", "120 puntos"},
                      LadderCase{3, 20000, 999, 4, "Legend", "400 puntos"}),
    test::PrintedName{});

TEST(DowPoint, AMatchFromNothingUnlocksAtTheHundredTwentiethTwoHundredthTwoHundredFiftiethAndFourHundredthKill) {
    Level l;
    std::vector<int> unlockedAt;
    for (int kill = 1; kill <= 450; ++kill) {
        // Comparing logro around each kill records the exact kill that raised it. The lifetime
        // count ends at 450, far from the 10000 needed for "Asesino".
        const int before = l.h.store->getInt("logro");
        l.gm().DowPoint();
        if (l.h.store->getInt("logro") != before) unlockedAt.push_back(kill);
    }
    EXPECT_EQ(unlockedAt, (std::vector<int>{120, 200, 250, 400}));
    EXPECT_EQ(l.h.store->getInt("Asesino"), 0);
    EXPECT_EQ(l.h.store->getInt("virusDth"), 450);
}

TEST(DowPoint, ALongServingPlayerClimbsOneStepPerKillAndLogroEndsAtFive) {
    LevelOptions o;
    o.store = {{"virusDth", 20000}};
    Level l(o);
    // From 400 on, the next kill meets the conditions of all five steps at once, yet each kill may
    // climb only one. The sixth kill finds nothing left to unlock.
    l.gm().virusMuertos = 400;
    for (int i = 0; i < 5; ++i) {
        l.gm().DowPoint();
        EXPECT_EQ(l.h.store->getInt("logro"), i + 1);
        EXPECT_EQ(l.h.store->getInt(kFlags[i]), 1);
    }
    l.gm().DowPoint();
    EXPECT_EQ(l.h.store->getInt("logro"), 5);
}

struct NameCase {
    const char* locale;
    int flagsSet;
    const char* name;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << c.locale << ", step " << c.flagsSet + 1; }

class PopUpLanguage : public ::testing::TestWithParam<NameCase> {};

TEST_P(PopUpLanguage, NamesTheAchievementInTheGameLanguage) {
    const NameCase& c = GetParam();
    // Match kills needed for steps 1 to 4, indexed by the number of flags already set; flagsSet
    // must therefore stay below 4.
    const int thresholds[] = {120, 200, 250, 400};
    LevelOptions o;
    // Only the flags are stored, not logro, so the expected names show that the flags decide which
    // step is next.
    for (int i = 0; i < c.flagsSet; ++i) o.store[kFlags[i]] = 1;
    Level l(o);
    // The language is set after the Level is built and must still apply to the pop-up.
    l.h.locale->setLocaleCode(c.locale);
    l.gm().virusMuertos = thresholds[c.flagsSet] - 1;
    l.gm().DowPoint();
    EXPECT_EQ(l.textOf("LogroName"), c.name);
}

// ca_ES expects the English name, the fallback for that locale. For pt_BR, three flags and 399
// kills make the next kill the 400th, which unlocks step 4, "Lenda".
INSTANTIATE_TEST_SUITE_P(Languages, PopUpLanguage,
                         ::testing::Values(NameCase{"en_US", 0, "Beginner"}, NameCase{"es_ES", 0, "Principiante"},
                                           NameCase{"ja_JP", 0, "初心者"}, NameCase{"ca_ES", 0, "Beginner"},
                                           NameCase{"id_ID", 0, "Pemula"}, NameCase{"pt_BR", 3, "Lenda"},
                                           NameCase{"ru_RU", 1, "воин"}, NameCase{"ja_JP", 3, "伝説"}));

TEST(DowPoint, AKillAfterTheMatchEndedStillCounts) {
    Level l;
    game::GameManager& gm = l.gm();
    gm.virusMuertos = 119;
    gm.OverGame();
    // This frame lets the manager go into its over state before the kill arrives. The kill must
    // still raise both counts and, as the 120th, unlock step 1.
    l.h.frames(1);
    gm.DowPoint();
    EXPECT_EQ(gm.virusMuertos, 120);
    EXPECT_EQ(l.h.store->getInt("virusDth"), 1);
    EXPECT_EQ(l.textOf("Puntos"), "120");
    EXPECT_EQ(l.h.store->getInt("Principiante"), 1);
}

}  // namespace
