// The headless bot's speed: whole matches as `pyxalo --headless --autoplay` plays them (the menu's
// first start, the level's countdown, the match, the count-up), nothing drawn and nothing heard.
// `x_real_time` is game time over processor time.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/autoplay.hpp"
#include "bench_world.hpp"

namespace {

void BM_HeadlessBotMatch(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh player each time, as a fresh data folder gives.
        app::AutoplayOptions o;
        o.level = int(state.range(0));
        o.seed = uint64_t(state.range(1));
        auto b = std::make_unique<bench::BenchWorld>(false, o.seed);
        b->world->preloadAssets = false;
        state.ResumeTiming();
        app::AutoplayResult r = app::playOneMatch(*b->world, o);
        state.PauseTiming();
        gameSeconds += r.line.value("seconds", 0.0);
        b.reset();
        state.ResumeTiming();
    }
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
// Level 1 seed 1 ends after 100 s of play, level 2 seed 5 after 297 s, level 3 seed 2 after 575 s.
BENCHMARK(BM_HeadlessBotMatch)->Args({1, 1})->Args({2, 5})->Args({3, 2})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
