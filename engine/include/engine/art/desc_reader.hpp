#pragma once
// Typed, checked access to one JSON description object (a sprite or a sound). Every read records the
// key, so that finish() can reject keys nobody asked for: a misspelt "spikez" would otherwise be
// silently ignored and the art would quietly fall back to its defaults. The first error sticks; later
// reads return their defaults, and the caller checks ok() or finish() once at the end.
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.hpp"

namespace engine::art {

class DescReader final {
public:
    // `context` prefixes messages ("tracks[2]"), empty for a top-level description.
    DescReader(const nlohmann::json& desc, std::string context = {});

    bool has(std::string_view key) const;
    // Marks a key as known without reading it (keys used by someone else, like "ppu").
    void allow(std::string_view key);

    double number(std::string_view key, double def, double lo, double hi);
    // A required number; records "missing 'key'" when absent.
    double requiredNumber(std::string_view key, double lo, double hi);
    int integer(std::string_view key, int def, int lo, int hi);
    int requiredInteger(std::string_view key, int lo, int hi);
    bool flag(std::string_view key, bool def);
    std::string text(std::string_view key, std::string_view def);
    // A text that must be one of `choices`.
    std::string choice(std::string_view key, std::string_view def,
                       std::initializer_list<std::string_view> choices);
    // "#rrggbb", "#rrggbbaa", "#rgb" or [r, g, b(, a)] with components in 0..1.
    Color color(std::string_view key, Color def);
    std::vector<double> numbers(std::string_view key, double lo, double hi);
    // The raw value, or nullptr when absent; marks the key as read.
    const nlohmann::json* raw(std::string_view key);

    void fail(std::string message);
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Checks that every key present was read or allowed; returns false with the error set otherwise.
    bool finish();

private:
    std::string where(std::string_view key) const;
    const nlohmann::json* lookup(std::string_view key);

    const nlohmann::json& m_desc;
    std::string m_context;
    std::set<std::string, std::less<>> m_read;
    std::string m_error;
};

// Parses a colour value as DescReader::color does; false when it is not one.
bool parseColor(const nlohmann::json& value, Color& out);

}  // namespace engine::art
