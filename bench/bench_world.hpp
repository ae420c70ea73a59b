#pragma once
// A headless world over the real content and the real headless services, for the benchmarks.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/identity.hpp"
#include "app/register.hpp"
#include "core/vocabulary.hpp"
#include "engine/headless.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace bench {

struct BenchWorld {
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    std::unique_ptr<engine::Content> content;
    engine::Services services;
    std::unique_ptr<engine::World> world;
    std::string dir;

    // `playedBefore`: a player who has been through the menu once; else a first start. `seed` seeds
    // the world's generator, as --seed does.
    explicit BenchWorld(bool playedBefore = true, uint64_t seed = 1) {
        engine::Log::setLevel(engine::LogLevel::Error);
        app::registerAllComponents(registry);
        app::registerAllShapes(shapes);
        std::string error;
        content = engine::Content::load(PYXALO_CONTENT_DIR, registry, shapes, error);
        if (!content) throw std::runtime_error(error);
        dir = (std::filesystem::temp_directory_path() / ("pyxalo-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        engine::HeadlessOptions ho;
        ho.app = app::identity();
        ho.dataDir = dir;
        engine::createHeadless(services, ho);
        if (playedBefore) {
            services.store->setInt(game::keys::inicount, 1);
            services.store->setInt(game::keys::ShowCapsule, 1);
            services.store->setInt(game::keys::StadoSonido, 1);
            services.store->setInt(game::keys::StadoMusic, 1);
        }
        world = std::make_unique<engine::World>(services, *content, seed);
        world->drawEveryFrame = false;
    }
    ~BenchWorld() {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->stepFrame(1.0f / 60.0f);
    }
};

}  // namespace bench
