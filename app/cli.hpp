#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool dumpStore = false;
    bool pendingNotifications = false;
    bool help = false;
    std::string scenario;
    std::string dataDir;
    std::string lang;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;
    float frameDt = 1.0f / 60.0f;
    std::string logLevel = "info";
    int level = -1;               // scene to start in (-1: the menu)
    std::optional<double> maxSeconds;
    std::optional<int> soak;      // with --headless --autoplay: this many matches in one process
    std::string renderer = "auto";
    bool fullscreen = false;
};

// Parses the command line; on a bad argument returns nullopt and sets a one-line message.
std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error);
const char* usageText();

}  // namespace app
