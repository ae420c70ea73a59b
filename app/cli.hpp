#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The headless frame delta, from a thousand frames a second down to one: a delta near zero would
// make a match last for ever, and overflows the bot's frame limit that is computed from it.
inline constexpr float kMinFrameDt = 0.001f;
inline constexpr float kMaxFrameDt = 1.0f;
// The longest match the bot is asked to play (--max-seconds): a day of game time.
inline constexpr double kMaxMatchSeconds = 86400;

struct Options {
    bool headless = false;
    bool autoplay = false;
    std::string botProfile = "expert";  // --autoplay=expert or --autoplay=novice
    bool dumpStore = false;
    bool pendingNotifications = false;
    bool checkLayout = false;
    bool help = false;
    bool version = false;
    std::string scenario;
    std::string dataDir;
    std::string lang;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;
    float frameDt = 1.0f / 60.0f;
    // Given on the command line: a window's frames advance by frameDt too, not by the time that
    // passed, so that two runs with one seed play the same frames (comparing two builds).
    bool frameDtGiven = false;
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
