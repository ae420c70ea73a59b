#pragma once
// Scripted scenarios: {"scene": N or "path/to/scene.json", "steps": [...]}. The whole file is
// checked before anything runs; a malformed one is refused with one message.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Content;
class World;
}

namespace app {

// The most one "advance" or "frames" step runs: an hour of game time, or an hour's frames at 60 a
// second. A longer wait is refused as malformed rather than run for ever.
inline constexpr double kMaxAdvanceSeconds = 3600;
inline constexpr int64_t kMaxStepFrames = 216000;

struct Scenario {
    nlohmann::json scene;             // a build index or a scene file path
    std::vector<nlohmann::json> steps;
    std::string file;                 // the scenario file, as messages name it
    std::string dir;                  // the folder of the scenario file (relative scene paths)
    bool needsDrawing = false;        // has a screenshot step
};

std::optional<Scenario> parseScenario(const std::string& text, const std::string& file, std::string& error);
std::optional<Scenario> readScenario(const std::string& path, std::string& error);

// What can only be checked against the content: a "scene" number names one of the scenes, and a
// "scene" file can be read and loaded. False with a one-line message otherwise.
bool checkScenarioScene(const Scenario& s, engine::Content& content, std::string& error);

struct ScenarioHooks {
    float frameDt = 1.0f / 60.0f;
    std::function<void()> afterFrame;  // e.g. moves a headless clock on by the frame
    std::function<bool(const std::string& path, std::string& error)> screenshot;
};

// Runs the steps on a world whose first frame has not run yet; prints JSON lines to `out`.
// Returns 0, or 1 when a step could not be carried out (each such step prints an "error" line); a
// "load" that fails, as the game would refuse it, is such a step.
int runScenario(engine::World& world, const Scenario& s, const ScenarioHooks& hooks, std::ostream& out);

}  // namespace app
