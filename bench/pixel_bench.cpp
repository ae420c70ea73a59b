// The per-pixel work a window's frame pays for a sprite drawn at another size than its picture:
// the linear stretch, ours against SDL's own, at the sizes play draws (the kill's ring shrunk from
// its 256 x 256 picture, a text grown by a few per cent); and the background's enlargement, its
// two tiles side by side filling the window, and sprites blended over the window, plain and
// tinted, each with the window's pixels in the cache, pushed out of it, or after the thread has
// slept as long as a frame of play sleeps: what play pays, several times the first.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/desktop/blend_copy.hpp"
#include "engine/desktop/linear_stretch.hpp"
#include "engine/desktop/stretch_copy.hpp"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct Pictures {
    SurfacePtr from, to;
    Pictures(int sw, int sh, int w, int h)
        : from(SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface),
          to(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface) {
        auto* p = static_cast<uint32_t*>(from->pixels);
        for (int i = 0; i < sw * sh; ++i) p[i] = uint32_t(i) * 2654435761u;
    }
};

void BM_StretchLinear(benchmark::State& state) {
    const int sw = int(state.range(0)), sh = int(state.range(1)), w = int(state.range(2)), h = int(state.range(3));
    Pictures p(sw, sh, w, h);
    engine::LinearScratch scratch;
    const engine::PixelRows src{static_cast<uint8_t*>(p.from->pixels), p.from->pitch};
    const engine::PixelRows dst{static_cast<uint8_t*>(p.to->pixels), p.to->pitch};
    for (auto _ : state) {
        engine::linearStretch(src, {0, 0, sw, sh}, dst, w, h, scratch);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_StretchLinearSdl(benchmark::State& state) {
    const int sw = int(state.range(0)), sh = int(state.range(1)), w = int(state.range(2)), h = int(state.range(3));
    Pictures p(sw, sh, w, h);
    SDL_Rect to{0, 0, w, h};
    for (auto _ : state) {
        SDL_SoftStretchLinear(p.from.get(), nullptr, p.to.get(), &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

// What the caches hold when a pass begins.
enum Cache : int {
    kWarm = 0,    // the window's pixels: the pass before left them there
    kPushed = 1,  // not the window: 32 MB touched elsewhere
    kAsleep = 2,  // what they hold after the thread slept 16 ms, as between two frames of play
};

// Untimed, between two passes.
void coolDown(benchmark::State& state) {
    static std::vector<uint32_t> elsewhere(32 << 20 >> 2);
    const auto cache = Cache(state.range(0));
    if (cache == kWarm) return;
    state.PauseTiming();
    if (cache == kPushed)
        for (size_t i = 0; i < elsewhere.size(); i += 16) ++elsewhere[i];
    else
        SDL_Delay(16);
    state.ResumeTiming();
}

// Two 270 x 480 tiles enlarged to 557 x 990 each, as play draws them, into a 540 x 960 window.
void BM_StretchBackground(benchmark::State& state) {
    std::vector<uint32_t> tile(270 * 480), window(540 * 960);
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = uint32_t(i) * 2654435761u;
    const engine::PixelRows src{reinterpret_cast<uint8_t*>(tile.data()), 270 * 4};
    const engine::StretchJob jobs[2] = {{src, {0, 0, 270, 480}, {-251, -15, 557, 990}, 0},
                                        {src, {0, 0, 270, 480}, {306, -15, 557, 990}, 0}};
    engine::StretchScratch scratch[2];
    for (auto _ : state) {
        coolDown(state);
        engine::stretchRows(jobs, 2, {reinterpret_cast<uint8_t*>(window.data()), 540 * 4}, {0, 0, 540, 960}, scratch);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 540 * 960);
}

// Twelve 64 x 64 sprites about the window, their pixels clear, solid and between in the mix
// play's pictures have, a quarter of each row clear.
void BM_BlendSprites(benchmark::State& state) {
    const bool tinted = state.range(1) != 0;
    std::vector<uint32_t> sprite(64 * 64), window(540 * 960);
    for (size_t i = 0; i < sprite.size(); ++i) {
        const uint32_t v = uint32_t(i) * 2654435761u, pick = (v >> 8) % 4;
        const uint32_t a = i % 64 < 16 || pick == 0 ? 0 : pick == 1 ? 255 : v >> 24;
        sprite[i] = a << 24 | (v & 0xffffff);
    }
    const engine::PixelRows src{reinterpret_cast<uint8_t*>(sprite.data()), 64 * 4};
    const engine::PixelRows dst{reinterpret_cast<uint8_t*>(window.data()), 540 * 4};
    const engine::PixelTint tint = tinted ? engine::PixelTint{200, 100, 50, 255} : engine::PixelTint{};
    for (auto _ : state) {
        coolDown(state);
        for (int k = 0; k < 12; ++k)
            engine::blendCopy(src, {0, 0, 64, 64}, dst, k * 97 % 470, k * 173 % 890, {0, 0, 540, 960}, tint);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 12 * 64 * 64);
}

// Asleep, a pass costs a frame's 16 ms of waiting: a fixed count keeps the run short.
constexpr int kAsleepPasses = 300;
BENCHMARK(BM_BlendSprites)->ArgNames({"cache", "tinted"})->ArgsProduct({{kWarm, kPushed}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendSprites)->ArgNames({"cache", "tinted"})->ArgsProduct({{kAsleep}, {0, 1}})->Iterations(kAsleepPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchBackground)->ArgName("cache")->Arg(kWarm)->Arg(kPushed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchBackground)->ArgName("cache")->Arg(kAsleep)->Iterations(kAsleepPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchLinear)->Args({256, 256, 110, 110})->Args({180, 40, 189, 42})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchLinearSdl)->Args({256, 256, 110, 110})->Args({180, 40, 189, 42})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
