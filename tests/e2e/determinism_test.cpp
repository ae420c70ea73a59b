// The same seed and the same inputs give the same match: a headless world plays a level with the bot
// at the controls, and a hash of every object's state (name, active flag, position, rotation and
// every declared field, as the inspector prints them) is taken every few frames and folded into one.
// The result must match a table of golden hashes, so that a change of how the game plays, however
// small, fails here until the table is taken again on purpose.
//
// To take the table again after an intended change of behaviour:
//   PYXALO_PRINT_GOLDEN=1 build/tests/e2e/e2e_tests --gtest_filter='Golden/Determinism.*' | grep '^    {'
// prints one line per row, in the table's order, to paste over kGolden (the tests pass while printing).
//
// The table is taken on x86-64 with Debian 12's compiler, libm and Box2D. Another processor's floating
// point may part at the last bit, so there the comparison is skipped; on an x86-64 system with another
// libm or Box2D, take the table again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "app/autoplay.hpp"
#include "engine/inspect.hpp"
#include "match/game_manager.hpp"
#include "support/harness.hpp"

namespace {

struct Golden {
    int level;
    uint64_t seed;
    int frames;     // from the scene's first frame on; the countdown takes the first 3.8 s (about 230)
    uint64_t hash;  // the state every kHashEvery frames, folded
};

// clang-format off
constexpr Golden kGolden[] = {
    {1, 7, 540, 0xf4d3eb01f46e9275ull},
    {2, 7, 540, 0x5deab5aa46ff76b1ull},
    {3, 7, 540, 0xce73d13cb73f789bull},
    {1, 8, 540, 0xc75618a88a30eb5dull},
    {2, 8, 540, 0x18d1f3f8396795bdull},
    {3, 8, 540, 0x6e9dcd397452d525ull},
};
// clang-format on

// Hashing the whole world costs far more than simulating a frame; a difference lasts, so sampling
// still catches it.
constexpr int kHashEvery = 30;

uint64_t fnv1a(const std::string& bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Objects in creation order, fields in declared order, JSON keys sorted: nothing here depends on
// addresses, the clock or the order of a hash table.
uint64_t worldHash(engine::World& w, uint64_t h) {
    h = fnv1a(engine::timeJson(w).dump(), h);
    w.forEachObject([&](engine::GameObject& o) { h = fnv1a(engine::inspectObject(w, o).dump(), h); });
    return h;
}

struct Match {
    uint64_t hash = 0;
    int startFrame = -1;  // the first frame with the match running
};

// `frames` frames of `level` with the generator seeded with `seed`; the bot gives the only input.
Match play(int level, uint64_t seed, int frames) {
    test::Harness h;
    h.world->random().seed(seed);
    h.store->setInt("inicount", 1);
    h.store->setInt("ShowCapsule", 1);
    h.store->setInt("StadoSonido", 1);
    h.store->setInt("StadoMusic", 1);
    h.loadScene(level);
    Match m;
    h.frames(1);
    EXPECT_EQ(h.world->loadError(), "");
    engine::GameObject* player = h.find("Player");
    if (!player) {
        ADD_FAILURE() << "level " << level << " has no Player";
        return m;
    }
    player->addComponent<app::AutoPilot>();
    m.hash = worldHash(*h.world, fnv1a(""));
    for (int frame = 1; frame < frames; ++frame) {
        h.frames(1);
        if (frame % kHashEvery == 0 || frame == frames - 1) m.hash = worldHash(*h.world, m.hash);
        game::GameManager* gm = game::matchManager();
        if (m.startFrame < 0 && gm && gm->gameStated) m.startFrame = frame;
    }
    return m;
}

std::string row(const Golden& g, uint64_t hash) {
    char line[96];
    std::snprintf(line, sizeof line, "    {%d, %llu, %d, 0x%016llxull},", g.level,
                  static_cast<unsigned long long>(g.seed), g.frames, static_cast<unsigned long long>(hash));
    return line;
}

bool printing() { return std::getenv("PYXALO_PRINT_GOLDEN") != nullptr; }

// Asserts the golden hash of `g` unless the table is being taken again (then it prints the row).
void expectGolden(const Golden& g, const Match& m) {
    if (printing()) {
        std::printf("%s\n", row(g, m.hash).c_str());
        return;
    }
#if defined(__x86_64__)
    EXPECT_EQ(m.hash, g.hash) << "the game plays differently; if that is meant, take the table again (see the "
                                 "top of this file). This row now reads:\n"
                              << row(g, m.hash);
#else
    GTEST_SKIP() << "the golden hashes are taken on x86-64";
#endif
}

void PrintTo(const Golden& g, std::ostream* os) {
    *os << "level " << g.level << ", seed " << g.seed << ", " << g.frames << " frames";
}

class Determinism : public ::testing::TestWithParam<Golden> {};

TEST_P(Determinism, PlaysTheGoldenMatch) {
    const Golden& g = GetParam();
    Match m = play(g.level, g.seed, g.frames);
    ASSERT_GT(m.startFrame, 0) << "the match did not start within the frames of the table";
    expectGolden(g, m);
}

INSTANTIATE_TEST_SUITE_P(Golden, Determinism, ::testing::ValuesIn(kGolden), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
});

// A second match in the same process plays the same: nothing that steers play is left over in a
// static from the first (the soak and "play again" run many matches in one process).
TEST(DeterminismInOneProcess, ASecondMatchPlaysTheSame) {
    const Golden& g = kGolden[0];
    Match first = play(g.level, g.seed, g.frames);
    Match second = play(g.level, g.seed, g.frames);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.startFrame, second.startFrame);
}

// The seed steers the match: the rows of one level with different seeds differ (each row is checked
// against a real run above).
TEST(DeterminismTable, AnotherSeedGivesAnotherMatch) {
    for (const Golden& a : kGolden) {
        for (const Golden& b : kGolden) {
            if (a.level == b.level && a.frames == b.frames && a.seed < b.seed) {
                EXPECT_NE(a.hash, b.hash) << "level " << a.level << ": seeds " << a.seed << " and " << b.seed;
            }
        }
    }
}

}  // namespace
