/*
 * Turns the command line into an Options and builds the help text, both from one table. Each row
 * of kOptions holds an option's spelling, its help and how its value is stored, so a new row is at
 * once parsed and listed by --help. parseCommandLine looks up each argument with findOption, sets
 * a flag through its member pointer or hands the value to the row's function, and stops at the
 * first error. Rules that join several options are tested after the loop, so the order of the
 * arguments does not matter to them.
 */
#include "app/cli.hpp"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

namespace app {

namespace {
// The whole text has to be a number: "12x" and an empty text are refused, and so is an integer too
// large for T. Range limits are left to the callers.
template <class T>
bool number(std::string_view s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            std::string str(s);
            double v = std::stod(str, &used);
            // stod stops quietly at the first character it cannot use, so a count short of the
            // length means trailing text.
            if (used != str.size()) return false;
            out = T(v);
            return true;
        } catch (...) {
            // stod throws both when it finds no number and when the value is beyond a double.
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// Reads an option's value into `o`; false with `error` set when the value is refused.
using Apply = bool (*)(Options& o, std::string_view value, std::string& error);

// One option: how it is written, what --help says of it (a '\n' starts an indented line), and what
// it sets. A flag has no value name and `set` instead of `apply`; a flag that may carry a value
// after '=' (--autoplay=novice) has both, its value name written as "[=NAME]".
struct CommandOption {
    const char* name;
    const char* value;  // the value's name in the usage text; null for a flag
    const char* help;
    // Points at the bool in Options that the flag turns on; null marks an option that needs a
    // value.
    bool Options::*set;
    Apply apply;
    const char* alias = nullptr;

    // A flag does not consume the argument after it: in "--autoplay novice" the second word is
    // looked up as an option of its own and refused.
    bool takesNextArgument() const { return !set; }
};

// The functions are lambdas without captures, so they convert to plain function pointers and the
// table can be constexpr. The help lists the rows in this order.
constexpr CommandOption kOptions[] = {
    {"--autoplay", "[=PROFILE]",
     "the built-in bot plays (in the window, or with --headless);\nPROFILE expert (the default) or novice, a first-time player",
     &Options::autoplay,
     [](Options& o, std::string_view v, std::string& error) {
         // Storing before checking does no harm, since a refusal makes parseCommandLine drop the
         // whole Options.
         o.botProfile = v;
         if (v == "expert" || v == "novice") return true;
         error = "--autoplay= takes expert or novice";
         return false;
     }},
    {"--headless", nullptr, "run without a window", &Options::headless, nullptr},
    {"--level", "N", "start in scene N (1 to 3 are the levels; 0 the menu)", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         if (number(v, o.level) && o.level >= 0) return true;
         error = "--level takes a scene number (1 to 3 are the levels)";
         return false;
     }},
    {"--scenario", "FILE", "with --headless: run a scripted scenario, print JSON lines", nullptr,
     [](Options& o, std::string_view v, std::string&) {
         o.scenario = v;
         return true;
     }},
    {"--max-seconds", "T", "with --autoplay: stop the match after T seconds of game time\n(at most 86400)", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         double s;
         // "nan" and "inf" get through number() but not through this test: NaN compares false, and
         // infinity is above the limit.
         if (number(v, s) && s > 0 && s <= kMaxMatchSeconds) {
             o.maxSeconds = s;
             return true;
         }
         error = fmt::format("--max-seconds takes seconds, more than 0 and at most {}", kMaxMatchSeconds);
         return false;
     }},
    {"--soak", "M", "with --headless --autoplay: M matches in a row in one process", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         int m;
         if (number(v, m) && m >= 1) {
             o.soak = m;
             return true;
         }
         error = "--soak takes a number of matches (1 or more)";
         return false;
     }},
    {"--dump-store", nullptr, "print the player data store as one JSON object", &Options::dumpStore, nullptr},
    {"--pending-notifications", nullptr, "print the pending reminders as a JSON array", &Options::pendingNotifications,
     nullptr},
    {"--check-layout", nullptr,
     "lay out every text of every scene in every language; one JSON\nline per text that does not fit, a summary; exit 1 on any",
     &Options::checkLayout, nullptr},
    {"--data-dir", "DIR", "the persistent data folder", nullptr,
     [](Options& o, std::string_view v, std::string&) {
         o.dataDir = v;
         return true;
     }},
    {"--lang", "CODE", "device language (es, en_US, ja_JP, zh_Hant_TW, ...)", nullptr,
     [](Options& o, std::string_view v, std::string&) {
         o.lang = v;
         return true;
     }},
    {"--seed", "S", "seed of the random generator", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         uint64_t s;
         // Reading into an unsigned type refuses "-1" instead of wrapping it round to a huge seed.
         if (number(v, s)) {
             o.seed = s;
             return true;
         }
         error = "--seed takes a whole number";
         return false;
     }},
    {"--frames", "N", "quit after N frames", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         int64_t n;
         if (number(v, n) && n >= 0) {
             o.frames = n;
             return true;
         }
         error = "--frames takes a whole number of frames";
         return false;
     }},
    {"--frame-dt", "SECONDS", "frame delta, 0.001 to 1 (headless default 1/60); in a window, each frame\n"
                              "advances the game by it, not by the time that passed", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         o.frameDtGiven = true;
         // The limits are compared with the stored float. 0.001f is slightly more than 0.001, so
         // comparing a double here would refuse the lower limit itself.
         if (number(v, o.frameDt) && o.frameDt >= kMinFrameDt && o.frameDt <= kMaxFrameDt) return true;
         error = fmt::format("--frame-dt takes seconds from {} to {}", kMinFrameDt, kMaxFrameDt);
         return false;
     }},
    {"--log-level", "LEVEL", "debug, info, game, warn, error, off", nullptr,
     [](Options& o, std::string_view v, std::string&) {
         o.logLevel = v;
         return true;
     }},
    {"--renderer", "auto|software|gpu", "window renderer (default auto)", nullptr,
     [](Options& o, std::string_view v, std::string& error) {
         o.renderer = v;
         if (v == "auto" || v == "software" || v == "gpu") return true;
         error = "--renderer takes auto, software or gpu";
         return false;
     }},
    {"--fullscreen", nullptr, "full screen", &Options::fullscreen, nullptr},
    {"--version", nullptr, "print the version and the build", &Options::version, nullptr},
    {"--help", nullptr, "print this text", &Options::help, nullptr, "-h"},
};

// The column where the options' descriptions start.
constexpr size_t kHelpColumn = 31;

// Pads the left part to 30 characters and adds a space, so descriptions line up; a longer left
// part is kept whole. "  --renderer auto|software|gpu" is exactly 30 and just fits.
std::string usageLine(std::string left, std::string_view help) {
    std::string out;
    for (;;) {
        size_t end = help.find('\n');
        left.resize(std::max(kHelpColumn - 1, left.size()), ' ');
        out += left + " " + std::string(help.substr(0, end)) + "\n";
        if (end == std::string_view::npos) return out;
        help.remove_prefix(end + 1);
        // Further lines of the same description get blanks on the left.
        left.clear();
    }
}

std::string makeUsage() {
    std::string out = "usage: pyxalo [options]\n";
    out += usageLine("  (no options)", "play in a window");
    for (const CommandOption& opt : kOptions) {
        // Appended piece by piece: GCC 12 at -O3 takes "literal + std::string&&" for an overlapping
        // copy (a false -Wrestrict, an error in the release build).
        std::string left = "  ";
        left += opt.name;
        if (opt.value) {
            if (opt.takesNextArgument()) left += ' ';
            left += opt.value;
        }
        out += usageLine(left, opt.help);
    }
    out += "keys in the window: arrows or A/D steer, Escape back, P pause, F11 or Alt+Enter full screen\n"
           "gamepad: left stick or D-pad steer (in menus the D-pad moves the focus), A confirm,\n"
           "         B or Back back, Start pause\n";
    return out;
}

// The option `arg` names; `inlineValue` is set for "--name=value" of a flag that takes one.
const CommandOption* findOption(std::string_view arg, std::optional<std::string_view>& inlineValue) {
    for (const CommandOption& opt : kOptions) {
        if (arg == opt.name || (opt.alias && arg == opt.alias)) return &opt;
        const std::string_view name = opt.name;
        // For "--autoplay=novice" the name is 10 characters long, index 10 holds '=' and the value
        // starts at 11. The length test comes first so that the index is in range. Rows lacking
        // either `set` or `apply` do not match here, so "--level=2" is an unknown option.
        if (opt.set && opt.apply && arg.size() > name.size() && arg.substr(0, name.size()) == name &&
            arg[name.size()] == '=') {
            inlineValue = arg.substr(name.size() + 1);
            return &opt;
        }
    }
    return nullptr;
}

}  // namespace

const char* usageText() {
    // Static, so the text is built once and the returned pointer stays valid after the call.
    static const std::string text = makeUsage();
    return text.c_str();
}

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::optional<std::string_view> inlineValue;
        const CommandOption* opt = findOption(a, inlineValue);
        if (!opt) {
            error = "unknown option " + std::string(a) + " (see --help)";
            return std::nullopt;
        }
        if (!opt->takesNextArgument()) {
            o.*(opt->set) = true;
            // A bare --autoplay skips the function, and botProfile keeps the value it had, expert
            // by default.
            if (inlineValue && !opt->apply(o, *inlineValue, error)) return std::nullopt;
            continue;
        }
        if (i + 1 >= argc) {
            error = std::string(opt->name) + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, even if it starts with dashes, and
        // `i` moves past it. A repeated option overwrites its earlier value.
        if (!opt->apply(o, argv[++i], error)) return std::nullopt;
    }
    if (!o.scenario.empty() && !o.headless) {
        error = "--scenario runs without a window: add --headless";
        return std::nullopt;
    }
    // `soak` is tested for being given, not for its number, which its row has already held to 1 or
    // more.
    if (o.soak && !(o.headless && o.autoplay)) {
        error = "--soak is played by the bot without a window: add --headless --autoplay";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
