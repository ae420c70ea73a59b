#pragma once
// One log sink with levels. Game lines are exact texts at level Game; engine diagnostics carry
// their own level and stay apart from them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Game, Warn, Error, Off };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void write(LogLevel level, std::string_view line);
    static void game(std::string_view line) { write(LogLevel::Game, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warn(std::string_view line) { write(LogLevel::Warn, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    // Writes a warning only the first time `key` is seen in this run.
    static void warnOnce(std::string_view key, std::string_view line);

    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool parseLevel(std::string_view text, LogLevel& out);
    // Replaces the sink (standard error by default); returns the previous one.
    static Sink setSink(Sink sink);
    // The last lines written, oldest first (a ring buffer for inspection).
    static std::vector<std::string> recent();
    static void resetOnce();
};

}  // namespace engine
