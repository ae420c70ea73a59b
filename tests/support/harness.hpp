#pragma once
// A headless world for tests over the headless platform the program runs on: real content, an
// in-memory store, ICU, a clock that moves only when a test sets it, recorded device requests, fixed
// frame delta.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/world.hpp"
#include "engine/headless/recording_device.hpp"
#include "engine/settable_clock.hpp"

namespace test {

class Harness {
public:
    using Extra = std::function<void(engine::ComponentRegistry&)>;
    // `extra` registers test-only components before the content is read.
    explicit Harness(const std::string& contentDir = PYXALO_TEST_CONTENT, Extra extra = {});
    ~Harness();

    // Loads a scene given as JSON text (written to a temporary file); runs no frame.
    void loadSceneJson(const std::string& sceneJson);
    void loadScene(int index);
    // Runs frames of the fixed delta.
    void frames(int n);
    // Runs frames until `seconds` of real time have passed.
    void advance(float seconds);

    engine::GameObject* find(const std::string& name) const { return world->findAny(name); }
    template <class T>
    T* comp(const std::string& name) const {
        engine::GameObject* o = find(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    bool logged(const std::string& line) const;
    int logCount(const std::string& line) const;

    float dt = 1.0f / 60.0f;
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    std::unique_ptr<engine::Content> content;
    engine::Services services;
    engine::Store* store = nullptr;
    engine::RecordingDevice* device = nullptr;
    engine::Locale* locale = nullptr;
    engine::SettableClock* clock = nullptr;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> logs;
    std::string tempDir;

private:
    engine::Log::Sink m_oldSink;
};

}  // namespace test
