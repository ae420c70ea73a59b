/*
 * Keeps one window rectangle in a small JSON file and decides whether it still suits the displays
 * present. Reading checks the form and range of the four numbers but lets zero or negative sizes
 * through; fitWindowGeometry turns those down, so a geometry that was read goes through it before
 * it is applied. Nothing is held between calls.
 */
#include "window_state.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Smaller than this a window cannot show the game; larger is no screen anyone has.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 32768;
// How much of the window's top strip must lie on a display for the player to grab it.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 32;

// Length shared by two spans, 0 when they are apart: overlap(1900, 2700, 0, 1920) is 20.
int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

}  // namespace

std::optional<WindowGeometry> readWindowGeometry(const std::string& path, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = "no saved window geometry";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed or empty text gives a discarded value. That is not an object,
    // so the loop reports it as damaged at the first field.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    WindowGeometry g;
    const std::pair<const char*, int*> fields[] = {{"x", &g.x}, {"y", &g.y}, {"width", &g.w}, {"height", &g.h}};
    for (const auto& [name, out] : fields) {
        if (!j.is_object() || !j.contains(name) || !j[name].is_number_integer()) {
            why = fmt::format("{} is damaged (no whole number \"{}\")", path, name);
            return std::nullopt;
        }
        const auto v = j[name].get<int64_t>();
        // Checked in 64 bits before narrowing to int. The bound also keeps sums such as x + w in
        // fitWindowGeometry far from overflow.
        if (v < -kMaxSide || v > kMaxSide) {
            why = fmt::format("{} is damaged (\"{}\" is out of range)", path, name);
            return std::nullopt;
        }
        *out = int(v);
    }
    return g;
}

bool writeWindowGeometry(const std::string& path, const WindowGeometry& g, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The result is not looked at: if the folder cannot be made, opening the temporary file fails
    // and that is reported.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json{{"x", g.x}, {"y", g.y}, {"width", g.w}, {"height", g.h}}.dump() << '\n';
        // Flushed so that an error on buffered bytes shows in the stream's state before the
        // rename; the enclosing block then closes the file.
        out.flush();
        if (!out) {
            error = fmt::format("cannot write {}", temp);
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = fmt::format("cannot write {}: {}", path, ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<WindowGeometry> fitWindowGeometry(const WindowGeometry& saved, const std::vector<WindowGeometry>& displays) {
    if (saved.w < kMinSide || saved.h < kMinSide || saved.w > kMaxSide || saved.h > kMaxSide) return std::nullopt;
    for (const WindowGeometry& d : displays) {
        const int grabW = overlap(saved.x, saved.x + saved.w, d.x, d.x + d.w);
        const int grabH = overlap(saved.y, saved.y + kGrabHeight, d.y, d.y + d.h);
        // On a 1920x1080 display at 0,0, a window 800 wide at x = 1900 shows 20 pixels and is
        // passed over, while at x = 1800 it shows 120 and ends up at x = 1120. The strip must be
        // on the display in its full height, so y = -1 fails too.
        if (grabW < std::min(kGrabWidth, saved.w) || grabH < kGrabHeight) continue;
        // On this display: keep it whole on it, shrinking it if the display has become smaller.
        WindowGeometry g = saved;
        g.w = std::min(g.w, d.w);
        g.h = std::min(g.h, d.h);
        // Position comes after size: with g.w at most d.w the upper bound cannot fall below the
        // lower one, which std::clamp requires.
        g.x = std::clamp(g.x, d.x, d.x + d.w - g.w);
        g.y = std::clamp(g.y, d.y, d.y + d.h - g.h);
        return g;
    }
    return std::nullopt;
}

}  // namespace engine
