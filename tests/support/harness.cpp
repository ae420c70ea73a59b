/*
 * Builds a world on headless services and steps it by hand, so game time passes only when a test
 * asks for frames. Components and shapes are registered before the content that uses them is
 * loaded; the world comes last, on top of content and services. Log lines are collected for the
 * harness's lifetime and searched as whole lines.
 */
#include "support/harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/register.hpp"
#include "engine/headless.hpp"
#include "engine/log.hpp"

namespace test {

Harness::Harness(const std::string& contentDir, Extra extra) {
    app::registerAllComponents(registry);
    app::registerAllShapes(shapes);
    if (extra) extra(registry);
    std::string error;
    content = engine::Content::load(contentDir, registry, shapes, error);
    // A constructor cannot use ASSERT_; the test is marked failed and world stays null.
    if (!content) ADD_FAILURE() << "content: " << error;
    static int counter = 0;
    tempDir = (std::filesystem::temp_directory_path() /
               ("pyxalo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    std::filesystem::create_directories(tempDir);
    engine::HeadlessOptions options;
    options.dataDir = tempDir;
    options.lang = "en_US";
    options.inMemory = true;
    options.offscreenRenderer = false;
    options.clockStart = engine::LocalDateTime{2024, 6, 3, 12, 0, 0};  // a Monday
    engine::HeadlessServices made = engine::createHeadless(services, options);
    store = services.store.get();
    device = made.device;
    locale = services.locale.get();
    clock = made.clock;
    m_oldSink = engine::Log::setSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });
    engine::Log::resetOnce();
    if (content) world = std::make_unique<engine::World>(services, *content, 1);
}

Harness::~Harness() {
    // Destroyed while the sink is still in place, so its last log lines are collected too.
    world.reset();
    engine::Log::setSink(std::move(m_oldSink));
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
}

void Harness::loadSceneJson(const std::string& sceneJson) {
    static int n = 0;
    std::string path = tempDir + "/scene" + std::to_string(n++) + ".json";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path) << sceneJson;
    world->loadSceneFile(path);
}

void Harness::loadScene(int index) { world->loadScene(index); }

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) world->stepFrame(dt);
}

void Harness::advance(float seconds) {
    // Rounds to the nearest frame, so a quotient of 113.99 gives 114 frames, not 113.
    int n = int(seconds / dt + 0.5f);
    frames(n);
}

bool Harness::logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
}

int Harness::logCount(const std::string& line) const {
    return int(std::count(logs.begin(), logs.end(), line));
}

}  // namespace test
