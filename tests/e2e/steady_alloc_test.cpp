// A steady frame of a running match allocates nothing on the heap. This binary replaces the global
// operator new to count allocations; frames that create or destroy objects may allocate what the new
// objects need, every other frame must allocate nothing.
// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/autoplay.hpp"
#include "app/novice.hpp"
#include "match/game_manager.hpp"
#include "support/harness.hpp"

#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<long> g_allocations{0};
// With PYXALO_ALLOC_TRACE set, every allocation inside a measured frame prints its call stack.
std::atomic<bool> g_trace{false};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) {
        g_trace = false;
        void* frames[32];
        int depth = backtrace(frames, 32);
        backtrace_symbols_fd(frames, depth, 2);
        (void)!write(2, "----\n", 5);
        g_trace = true;
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Which objects are alive, folded: a frame that creates one and removes another (a kill that calls
// in the next virus while a dead one is swept away) changes it even though the count stays.
uint64_t liveObjects(engine::World& w) {
    uint64_t sum = 0, mix = 0;
    w.forEachObject([&](engine::GameObject& o) {
        uint64_t id = (uint64_t(o.id().gen) << 32 | o.id().index) * 0x9e3779b97f4a7c15ull;
        sum += id;
        mix ^= id >> 17;
    });
    return sum ^ (mix << 1);
}

struct Case {
    int level;
    app::BotProfile profile;
    int frames;  // measured after the warm-up, or until the match ends
    const char* name;
};

// Long runs too: a queue that cycles or a list that reaches a new high only after a minute of play
// allocates then, not in the first few hundred frames.
constexpr Case kCases[] = {
    {1, app::BotProfile::Expert, 400, "Level1Expert"},
    {1, app::BotProfile::Expert, 6000, "Level1ExpertLong"},
    {2, app::BotProfile::Expert, 6000, "Level2ExpertLong"},
    {3, app::BotProfile::Expert, 6000, "Level3ExpertLong"},
    {1, app::BotProfile::Novice, 6000, "Level1Novice"},
    {3, app::BotProfile::Novice, 6000, "Level3Novice"},
};

class SteadyFrame : public ::testing::TestWithParam<Case> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    const Case& c = GetParam();
    test::Harness h;
    // The fake device's log of requests is the test's, not the game's: it would allocate for every
    // vibration of a shield hit.
    h.device->setRecordVibrations(false);
    // A player who has played before: the store already holds the counters a kill adds to (the very
    // first kill of a new profile makes the key).
    h.store->setInt("inicount", 1);
    h.store->setInt("virusDth", 1);
    h.store->setInt("ShowCapsule", 1);
    h.store->setInt("StadoSonido", 1);
    h.store->setInt("StadoMusic", 1);
    h.loadScene(c.level);
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    engine::GameObject* player = h.find("Player");
    ASSERT_NE(player, nullptr);
    app::addPilot(*player, c.profile, 7);
    h.advance(8);  // warm-up: the match starts at 3.8 s, pools and caches fill
    game::GameManager* gm = game::matchManager();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->gameStated);

    const bool trace = std::getenv("PYXALO_ALLOC_TRACE") != nullptr;
    int steady = 0, allocatingFrames = 0, firstAllocating = -1;
    long worst = 0;
    for (int i = 0; i < c.frames && gm->gameStated; ++i) {
        uint64_t before = liveObjects(*h.world);
        long a0 = g_allocations.load();
        g_trace = trace;
        h.world->stepFrame(h.dt);
        g_trace = false;
        long used = g_allocations.load() - a0;
        const bool same = liveObjects(*h.world) == before;
        if (trace) std::fprintf(stderr, "frame %d: %ld allocations%s\n", i, used, same ? "" : " (objects changed)");
        if (!same) continue;             // a spawn or a removal: may allocate
        if (!gm->gameStated) continue;  // the match's end: the over panel and the coins
        ++steady;
        if (used > 0) {
            ++allocatingFrames;
            if (firstAllocating < 0) firstAllocating = i;
            worst = std::max(worst, used);
        }
    }
    EXPECT_GT(steady, 100);
    EXPECT_EQ(allocatingFrames, 0) << "worst frame: " << worst << " allocations; first: frame " << firstAllocating
                                   << " (PYXALO_ALLOC_TRACE=1 prints the call stacks)";
}

INSTANTIATE_TEST_SUITE_P(Matches, SteadyFrame, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
