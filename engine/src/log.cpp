/*
 * Filters log lines by level, keeps the latest 256 in a ring and hands each one to a sink, or to
 * stderr when none is set. One shared state object serves all callers, and its mutex guards the
 * ring, the sink and the keys already warned about. The sink runs with that mutex held, so it must
 * not log or read the recent lines itself.
 */
#include "engine/log.hpp"

#include <array>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

namespace {
struct LogState {
    LogLevel level = LogLevel::Info;
    Log::Sink sink;
    std::array<std::string, 256> ring;
    size_t next = 0, count = 0;
    std::set<std::string, std::less<>> once;
    // Assets are made and cached on other threads while the window opens, and say what failed.
    std::mutex lock;
};
// Built on first use, so logging already works while other static objects are being constructed.
LogState& state() {
    static LogState s;
    return s;
}
const char* levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Game: return "game";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string_view line) {
    LogState& s = state();
    // A line dropped here never reaches the ring, so recent() does not show it either.
    if (level < s.level || level == LogLevel::Off) return;
    std::lock_guard<std::mutex> hold(s.lock);
    s.ring[s.next] = std::string(line);
    s.next = (s.next + 1) % s.ring.size();
    if (s.count < s.ring.size()) ++s.count;
    if (s.sink) {
        s.sink(level, line);
        return;
    }
    if (level == LogLevel::Game)
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    else
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(line.size()), line.data());
}

void Log::warnOnce(std::string_view key, std::string_view line) {
    {
        // The inner block releases the mutex before warn is called; write locks the same mutex,
        // which is not recursive.
        std::lock_guard<std::mutex> hold(state().lock);
        auto& once = state().once;
        if (once.find(key) != once.end()) return;
        once.emplace(key);
    }
    warn(line);
}

void Log::resetOnce() {
    std::lock_guard<std::mutex> hold(state().lock);
    state().once.clear();
}
void Log::setLevel(LogLevel level) { state().level = level; }
LogLevel Log::level() { return state().level; }

bool Log::parseLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Game, LogLevel::Warn, LogLevel::Error,
                       LogLevel::Off}) {
        if (text == levelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> hold(state().lock);
    Sink old = std::move(state().sink);
    state().sink = std::move(sink);
    return old;
}

std::vector<std::string> Log::recent() {
    LogState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    std::vector<std::string> out;
    out.reserve(s.count);
    // Finds the oldest line. With 3 lines and next at 3 the start is 0; once full with next at 10
    // it is 10. Adding the size first keeps the unsigned subtraction from wrapping.
    size_t start = (s.next + s.ring.size() - s.count) % s.ring.size();
    for (size_t i = 0; i < s.count; ++i) out.push_back(s.ring[(start + i) % s.ring.size()]);
    return out;
}

}  // namespace engine
