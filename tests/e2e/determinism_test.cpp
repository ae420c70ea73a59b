// The same seed and the same inputs give the same match, frame for frame: two headless worlds play a
// level with the bot at the controls, and a hash of every object's state (name, active flag,
// position, rotation and every declared field, as the inspector prints them) is compared per frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "engine/inspect.hpp"
#include "match/game_manager.hpp"
#include "support/harness.hpp"

namespace {

constexpr int kFramesAfterStart = 400;

uint64_t fnv1a(const std::string& bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t worldHash(engine::World& w) {
    uint64_t h = fnv1a(engine::timeJson(w).dump());
    w.forEachObject([&](engine::GameObject& o) { h = fnv1a(engine::inspectObject(w, o).dump(), h); });
    return h;
}

struct Match {
    std::vector<uint64_t> hashes;  // one per frame, from the scene's first frame on
    int startFrame = -1;           // the first frame with the match running
    int score = 0;
};

// One match of `level` with the generator seeded with `seed`; the bot gives the only input.
Match play(int level, uint64_t seed) {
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
    m.hashes.push_back(worldHash(*h.world));
    for (int frame = 1; m.startFrame < 0 || frame < m.startFrame + kFramesAfterStart; ++frame) {
        h.frames(1);
        m.hashes.push_back(worldHash(*h.world));
        game::GameManager* gm = game::matchManager();
        if (m.startFrame < 0 && gm && gm->gameStated) m.startFrame = frame;
        if (frame > 60 * 30) {
            ADD_FAILURE() << "level " << level << ": the match did not start";
            break;
        }
    }
    if (game::GameManager* gm = game::matchManager()) m.score = gm->virusMuertos;
    return m;
}

// The first frame at which two runs differ, or -1.
int firstDifference(const Match& a, const Match& b) {
    size_t n = std::min(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < n; ++i)
        if (a.hashes[i] != b.hashes[i]) return int(i);
    return a.hashes.size() == b.hashes.size() ? -1 : int(n);
}

class Determinism : public ::testing::TestWithParam<int> {};

TEST_P(Determinism, SameSeedSameMatchFrameForFrame) {
    Match a = play(GetParam(), 7);
    Match b = play(GetParam(), 7);
    ASSERT_GT(a.startFrame, 0);
    EXPECT_EQ(a.startFrame, b.startFrame);
    EXPECT_EQ(firstDifference(a, b), -1) << "the two runs part at this frame";
    EXPECT_EQ(a.score, b.score);
}

TEST_P(Determinism, AnotherSeedGivesAnotherMatch) {
    Match a = play(GetParam(), 7);
    Match c = play(GetParam(), 8);
    int differs = firstDifference(a, c);
    EXPECT_GE(differs, 0) << "seeds 7 and 8 played the same match";
    // The countdown before the match is the same whatever the seed; the spawns after it are not.
    EXPECT_LE(differs, a.startFrame + kFramesAfterStart);
}

INSTANTIATE_TEST_SUITE_P(Levels, Determinism, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
