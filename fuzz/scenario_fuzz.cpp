// The scenario reader on arbitrary bytes. A scenario it accepts is also run on a headless world, with
// its waits cut down to a few seconds in all, so that a long "advance" is no hang of the fuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/scenario.hpp"
#include "engine/world.hpp"
#include "fuzz_world.hpp"

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int64_t kFrameBudget = 240;

// Shortens "frames" and "advance" steps so that the whole scenario runs at most kFrameBudget frames.
void shorten(app::Scenario& s) {
    int64_t left = kFrameBudget;
    for (nlohmann::json& step : s.steps) {
        auto it = step.begin();
        if (it.key() == "frames") {
            int64_t n = std::min(it.value().get<int64_t>(), left);
            it.value() = n;
            left -= n;
        } else if (it.key() == "advance") {
            double seconds = std::min(it.value().get<double>(), double(left) * kFrameDt);
            it.value() = seconds;
            left -= int64_t(seconds / kFrameDt) + 1;
            left = std::max<int64_t>(left, 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzWorld& fw = fuzz::FuzzWorld::instance();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto scenario = app::parseScenario(text, "fuzz.json", error);
    // A scene given by file name could name any file on this machine; only build indexes are run.
    if (!scenario || !scenario->scene.is_number_integer()) return 0;
    shorten(*scenario);
    engine::Services services;
    fw.freshServices(services);
    engine::World world(services, fw.content(), 1);
    world.drawEveryFrame = false;
    app::ScenarioHooks hooks;
    hooks.frameDt = kFrameDt;
    std::ostringstream out;
    app::runScenario(world, *scenario, hooks, out);
    return 0;
}
