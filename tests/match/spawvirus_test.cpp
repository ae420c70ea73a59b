// The virus spawner: how many viruses it allows, when it checks, and which templates it copies where.
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include <fmt/format.h>

#include "match_scene.hpp"
#include "support/param_name.hpp"

namespace {

using matchtest::Level;
using matchtest::LevelOptions;

// Copies in the scene, by object name (V0, V1, ...).
std::map<std::string, int> copiesByName(Level& l) {
    std::map<std::string, int> n;
    l.h.world->forEachObject([&](engine::GameObject& o) {
        // Objects named "Placed" carry the virus tag too but are not copies of a template, so they
        // are left out.
        if (o.tag() == "virus" && o.name() != "Placed") ++n[o.name()];
    });
    return n;
}

// Kills so far, viruses in the scene before the check, and viruses after it.
struct CountCase {
    int kills;
    int present;
    int after;
};

std::ostream& operator<<(std::ostream& os, const CountCase& c) {
    return os << c.kills << " kills, " << c.present << " present";
}

class SpawnCheck : public ::testing::TestWithParam<CountCase> {};

TEST_P(SpawnCheck, AddsAtMostOneWhileFewArePresent) {
    const CountCase& c = GetParam();
    Level l;
    l.gm().virusMuertos = c.kills;
    l.setViruses(c.present);
    l.spawner().GenerarVirus();
    // The count is taken before the new virus is added: with 150 kills and 3 present, numVirus
    // stays 3 while the scene ends with 4.
    EXPECT_EQ(l.spawner().numVirus, c.present);
    EXPECT_EQ(l.viruses(), c.after);
}

// Below 200 kills a virus is added while fewer than 4 are present, from 200 on while fewer than 3
// are. The empty scene gets one virus, not four, because each check adds at most one.
INSTANTIATE_TEST_SUITE_P(Counts, SpawnCheck,
                         ::testing::Values(CountCase{150, 3, 4}, CountCase{150, 4, 4}, CountCase{150, 0, 1},
                                           CountCase{199, 3, 4}, CountCase{200, 3, 3}, CountCase{200, 2, 3},
                                           CountCase{500, 4, 4}),
                         test::PrintedName{});

TEST(Spawvirus, AddsNothingWhileTheMatchWaitsOrIsOver) {
    Level l({}, false);
    l.h.advance(matchtest::kStartWait - 0.1f);
    EXPECT_EQ(l.viruses(), 0);
    // This ends 4.1 s after the match starts, enough for four checks that add one virus each.
    l.h.advance(4.2f);
    EXPECT_EQ(l.viruses(), 4);  // the once-a-second check filled up to four

    // Emptying the scene first makes a single addition visible; three seconds would otherwise be
    // time for several checks.
    l.setViruses(0);
    l.gm().OverGame();
    l.h.advance(3);
    EXPECT_EQ(l.viruses(), 0);
}

TEST(Spawvirus, TheKillItselfTriggersACheckAtOnce) {
    Level l;
    l.gm().virusMuertos = 149;
    l.setViruses(3);  // the dying virus among them, still in the scene
    // No frame runs between the kill and the count, so the fourth virus can only come from the
    // call itself. The kill makes 150, where the limit is still four.
    l.gm().DowPoint();
    EXPECT_EQ(l.viruses(), 4);
}

TEST(Spawvirus, CopiesTemplateIAtSpawnPointIAndPlaysTheSoundWithSoundOff) {
    LevelOptions o;
    o.store = {{"StadoSonido", 0}};
    Level l(o);
    l.setViruses(0);
    // The source is stopped first, so that a sound left from an earlier spawn cannot pass for this
    // one.
    l.src("Spanw Virus").stop();
    l.spawner().GenerarVirus();
    std::vector<engine::GameObject*> all;
    l.h.world->findAllWithTag("virus", all);
    ASSERT_EQ(all.size(), 1u);
    const std::string& name = all[0]->name();
    // A copy is named V plus the index of its template. Spawn point i has x = i, so an x equal to
    // this number shows that template and point share one index.
    const int i = std::stoi(name.substr(1));
    const engine::Vec3 p = all[0]->position();
    EXPECT_FLOAT_EQ(p.x, float(i));
    EXPECT_FLOAT_EQ(p.y, 10);
    EXPECT_EQ(all[0]->rotation(), engine::Quat::identity());
    EXPECT_TRUE(l.playing("Spanw Virus"));
    EXPECT_EQ(l.clipOf("Spanw Virus"), "spawn");
}

TEST(Spawvirus, BeforeTheTwoHundredthKillOnlyTheFirstEightTemplates) {
    LevelOptions o;
    o.templates = 10;
    o.points = 10;
    Level l(o);
    l.setViruses(0);
    l.gm().virusMuertos = 199;
    // SpanwVirus is called directly because GenerarVirus would stop adding at the limit. With 400
    // draws from eight templates, missing one of them is practically impossible.
    for (int i = 0; i < 400; ++i) l.spawner().SpanwVirus();
    auto early = copiesByName(l);
    for (int i = 0; i < 8; ++i) EXPECT_GT(early[fmt::format("V{}", i)], 0) << i;
    // count is used because indexing the map would insert the missing names.
    EXPECT_EQ(early.count("V8") + early.count("V9"), 0u);

    l.gm().virusMuertos = 200;
    for (int i = 0; i < 400; ++i) l.spawner().SpanwVirus();
    // The copies of the first round are still included, but V8 and V9 had none then, so theirs
    // come from the draws at 200 kills.
    auto late = copiesByName(l);
    EXPECT_GT(late["V8"], 0);
    EXPECT_GT(late["V9"], 0);
}

struct ShortfallCase {
    int templates;
    int points;
    int kills;
    int drawable;  // templates 0..drawable-1 can appear
};

std::ostream& operator<<(std::ostream& os, const ShortfallCase& c) {
    return os << c.templates << " templates, " << c.points << " points, " << c.kills << " kills";
}

class Shortfall : public ::testing::TestWithParam<ShortfallCase> {};

// An index can be drawn only if it has both a template and a spawn point: 8 templates with 3
// points leave indexes 0 to 2. With no points at all, the 300 calls must add nothing.
TEST_P(Shortfall, DrawsOnlyTemplatesThatHaveASpawnPointAndSaysSoOnce) {
    const ShortfallCase& c = GetParam();
    LevelOptions o;
    o.templates = c.templates;
    o.points = c.points;
    Level l(o);
    l.setViruses(0);
    l.gm().virusMuertos = c.kills;
    for (int i = 0; i < 300; ++i) l.spawner().SpanwVirus();
    auto n = copiesByName(l);
    int total = 0;
    for (const auto& [name, count] : n) {
        EXPECT_LT(std::stoi(name.substr(1)), c.drawable) << name;
        total += count;
    }
    EXPECT_EQ(total, c.drawable > 0 ? 300 : 0);
    for (int i = 0; i < c.drawable; ++i) EXPECT_GT(n[fmt::format("V{}", i)], 0) << i;
    int warnings = 0;
    // A line counts when it starts with "Spawvirus: " and mentions spawn points; the result adds 0
    // or 1. One warning is expected for all 300 calls.
    for (const std::string& line : l.h.logs) warnings += line.rfind("Spawvirus: ", 0) == 0 && line.find("spawn points") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

INSTANTIATE_TEST_SUITE_P(Designs, Shortfall,
                         ::testing::Values(ShortfallCase{5, 8, 0, 5}, ShortfallCase{8, 3, 0, 3},
                                           ShortfallCase{10, 6, 250, 6}, ShortfallCase{0, 0, 0, 0},
                                           ShortfallCase{4, 0, 300, 0}),
                         test::PrintedName{});

}  // namespace
