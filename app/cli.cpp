#include "app/cli.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

namespace app {

namespace {
template <class T>
bool number(std::string_view s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            std::string str(s);
            double v = std::stod(str, &used);
            if (used != str.size()) return false;
            out = T(v);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}
}  // namespace

const char* usageText() {
    return "usage: pyxalo [options]\n"
           "  (no options)                 play in a window\n"
           "  --autoplay[=PROFILE]         the built-in bot plays (in the window, or with --headless);\n"
           "                               PROFILE expert (the default) or novice, a first-time player\n"
           "  --headless                   run without a window\n"
           "  --level N                    start in scene N (1 to 3 are the levels; 0 the menu)\n"
           "  --scenario FILE              with --headless: run a scripted scenario, print JSON lines\n"
           "  --max-seconds T              with --autoplay: stop the match after T seconds of game time\n"
           "                               (at most 86400)\n"
           "  --soak M                     with --headless --autoplay: M matches in a row in one process\n"
           "  --dump-store                 print the player data store as one JSON object\n"
           "  --pending-notifications      print the pending reminders as a JSON array\n"
           "  --check-layout               lay out every text of every scene in every language; one JSON\n"
           "                               line per text that does not fit, a summary; exit 1 on any\n"
           "  --data-dir DIR               the persistent data folder\n"
           "  --lang CODE                  device language (es, en_US, ja_JP, zh_Hant_TW, ...)\n"
           "  --seed S                     seed of the random generator\n"
           "  --frames N                   quit after N frames\n"
           "  --frame-dt SECONDS           headless frame delta, 0.001 to 1 (default 1/60)\n"
           "  --log-level LEVEL            debug, info, game, warn, error, off\n"
           "  --renderer auto|software|gpu window renderer (default auto)\n"
           "  --fullscreen                 full screen\n"
           "  --version                    print the version and the build\n"
           "  --help                       print this text\n"
           "keys in the window: arrows or A/D steer, Escape back, P pause, F11 or Alt+Enter full screen\n"
           "gamepad: left stick or D-pad steer (in menus the D-pad moves the focus), A confirm,\n"
           "         B or Back back, Start pause\n";
}

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error) {
    Options o;
    auto value = [&](int& i, const char* flag) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a.substr(0, 11) == "--autoplay=") {
            o.autoplay = true;
            o.botProfile = std::string(a.substr(11));
            if (o.botProfile != "expert" && o.botProfile != "novice") {
                error = "--autoplay= takes expert or novice";
                return std::nullopt;
            }
        }
        else if (a == "--dump-store") o.dumpStore = true;
        else if (a == "--pending-notifications") o.pendingNotifications = true;
        else if (a == "--check-layout") o.checkLayout = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--scenario") {
            if (!(v = value(i, "--scenario"))) return std::nullopt;
            o.scenario = v;
        } else if (a == "--data-dir") {
            if (!(v = value(i, "--data-dir"))) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--lang") {
            if (!(v = value(i, "--lang"))) return std::nullopt;
            o.lang = v;
        } else if (a == "--log-level") {
            if (!(v = value(i, "--log-level"))) return std::nullopt;
            o.logLevel = v;
        } else if (a == "--renderer") {
            if (!(v = value(i, "--renderer"))) return std::nullopt;
            o.renderer = v;
            if (o.renderer != "auto" && o.renderer != "software" && o.renderer != "gpu") {
                error = "--renderer takes auto, software or gpu";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            uint64_t s;
            if (!(v = value(i, "--seed"))) return std::nullopt;
            if (!number(std::string_view(v), s)) {
                error = "--seed takes a whole number";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--frames") {
            int64_t n;
            if (!(v = value(i, "--frames"))) return std::nullopt;
            if (!number(std::string_view(v), n) || n < 0) {
                error = "--frames takes a whole number of frames";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--level") {
            if (!(v = value(i, "--level"))) return std::nullopt;
            if (!number(std::string_view(v), o.level) || o.level < 0) {
                error = "--level takes a scene number (1 to 3 are the levels)";
                return std::nullopt;
            }
        } else if (a == "--frame-dt") {
            if (!(v = value(i, "--frame-dt"))) return std::nullopt;
            if (!number(std::string_view(v), o.frameDt) || !(o.frameDt >= kMinFrameDt && o.frameDt <= kMaxFrameDt)) {
                error = fmt::format("--frame-dt takes seconds from {} to {}", kMinFrameDt, kMaxFrameDt);
                return std::nullopt;
            }
        } else if (a == "--max-seconds") {
            double s;
            if (!(v = value(i, "--max-seconds"))) return std::nullopt;
            if (!number(std::string_view(v), s) || !(s > 0 && s <= kMaxMatchSeconds)) {
                error = fmt::format("--max-seconds takes seconds, more than 0 and at most {}", kMaxMatchSeconds);
                return std::nullopt;
            }
            o.maxSeconds = s;
        } else if (a == "--soak") {
            int m;
            if (!(v = value(i, "--soak"))) return std::nullopt;
            if (!number(std::string_view(v), m) || m < 1) {
                error = "--soak takes a number of matches (1 or more)";
                return std::nullopt;
            }
            o.soak = m;
        } else {
            error = "unknown option " + std::string(a) + " (see --help)";
            return std::nullopt;
        }
    }
    if (!o.scenario.empty() && !o.headless) {
        error = "--scenario runs without a window: add --headless";
        return std::nullopt;
    }
    if (o.soak && !(o.headless && o.autoplay)) {
        error = "--soak is played by the bot without a window: add --headless --autoplay";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
