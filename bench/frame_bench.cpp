// The cost of one frame of a busy level: 30 enemies, 100 bullets in flight, pick-ups and particles.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_world.hpp"
#include "enemies/enemy.hpp"
#include "engine/components.hpp"
#include "engine/physics.hpp"
#include "engine/src/render_system.hpp"
#include "match/game_manager.hpp"
#include "match/spawvirus.hpp"
#include "player/projectiles.hpp"
#include "player/time_bala.hpp"

namespace {

using engine::GameObject;

// Level 3 with the crowd added; enemies are made hard to kill so the crowd stays the same size.
struct BusyLevel {
    bench::BenchWorld b;
    std::vector<GameObject*> bullets;
    std::vector<engine::ObjectId> bursts;  // viruses may still die on the floor: held by handle

    BusyLevel() {
        b.world->loadScene(3);
        b.frames(2);
        auto* spawner = b.world->find("Spanw Virus")->getComponent<game::Spawvirus>();
        auto* weapon = b.world->find("Player")->getComponent<game::timeBala>();
        engine::Random& r = b.world->random();
        int enemies = b.world->countWithTag("virus");
        for (int i = 0; enemies < 30; ++i) {
            const auto& tpl = spawner->virus[size_t(i) % spawner->virus.size()];
            GameObject* v = b.world->instantiate(tpl, {r.rangeFloat(-5, 5), r.rangeFloat(0, 9), 0}, engine::Quat::identity());
            if (auto* e = v->getComponent<game::Enemy>()) e->vidaEnemy = 1 << 30;
            if (v->getComponent<engine::ParticleSystem>()) bursts.push_back(v->id());
            ++enemies;
        }
        // Pick-ups lying about (they home in on the capsule when it comes near).
        for (const char* name : {"MonedaPowerUp", "EscudoPowerUp", "MaxPowerUp", "AtomicPowerUp"}) {
            engine::TemplateRef t{b.content->findTemplate(name)};
            for (int i = 0; t && i < 2; ++i) b.world->instantiate(t, {r.rangeFloat(-5, 5), r.rangeFloat(2, 8), 0}, engine::Quat::identity());
        }
        for (int i = 0; i < 100; ++i) {
            GameObject* g = b.world->instantiate(weapon->shoterBala, {r.rangeFloat(-5, 5), r.rangeFloat(-7, 9), 0},
                                                 engine::Quat::identity());
            if (auto* bl = g->getComponent<game::bala>()) bl->balaLifeTime = 1e9f;
            bullets.push_back(g);
        }
        b.frames(1);
        for (GameObject* g : bullets) g->sendMessage("Reiniciar");
        b.frames(30);
    }

    void burst(size_t every) {
        for (size_t i = 0; i < bursts.size(); i += every)
            if (GameObject* o = b.world->resolve(bursts[i])) o->getComponent<engine::ParticleSystem>()->play();
    }

    // Bullets that left the view come back to the bottom and viruses that came low go back up, so
    // the crowd keeps its size.
    void recycle() {
        for (GameObject* g : bullets) {
            engine::Vec3 p = g->position();
            if (p.y > 11) g->setPosition({p.x, -8, 0});
        }
        b.world->findAllWithTag("virus", scratch);
        for (GameObject* v : scratch) {
            engine::Vec3 p = v->position();
            if (p.y < -4) v->setPosition({p.x, 9, 0});
        }
    }
    std::vector<GameObject*> scratch;
};

void BM_SimulateBusyFrame(benchmark::State& state) {
    BusyLevel level;
    int n = 0;
    for (auto _ : state) {
        level.recycle();
        if (++n % 30 == 0) level.burst(3);
        level.b.world->stepFrame(1.0f / 60.0f);
    }
    state.counters["enemies"] = double(level.b.world->countWithTag("virus"));
    state.counters["bullets"] = double(level.bullets.size());
}
BENCHMARK(BM_SimulateBusyFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawBusyFrame(benchmark::State& state) {
    BusyLevel level;
    level.burst(2);
    level.b.frames(5);
    for (auto _ : state) level.b.world->drawNow();
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMicrosecond);

// What a window pays before drawing: the frame's calls hashed, recorded and compared with the
// frame before (the same frame here, so every call is compared).
void BM_SignBusyFrame(benchmark::State& state) {
    BusyLevel level;
    level.burst(2);
    level.b.frames(5);
    engine::World& w = *level.b.world;
    for (auto _ : state) benchmark::DoNotOptimize(w.rendering().signature(w));
}
BENCHMARK(BM_SignBusyFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadScene(benchmark::State& state) {
    bench::BenchWorld b;
    int scene = int(state.range(0));
    b.world->loadScene(scene);
    b.frames(1);  // the first load also generates the scene's sprites and sounds
    for (auto _ : state) {
        b.world->loadScene(scene);
        b.frames(1);
    }
}
BENCHMARK(BM_LoadScene)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
