/*
 * Converts notifications to and from JSON, writing numbers in their shortest form. Reading starts
 * from a default notification and ignores optional fields of the wrong type, but needs a fire
 * time.
 */
#include "engine/notification_json.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace engine {

// Whole values become JSON integers, so 5.0 is written as 5. The bound lies below 2^53, where
// doubles still hold each integer exactly.
nlohmann::json jsonNumber(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return int64_t(v);
    return v;
}

// Widening 0.1f directly would give 0.10000000149; going through its shortest text gives the
// double 0.1.
nlohmann::json jsonNumber(float v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) return int64_t(v);
    // {fmt} prints a float's shortest text; the standard library's float to_chars is not everywhere.
    return std::strtod(fmt::format("{}", v).c_str(), nullptr);
}

void to_json(nlohmann::json& j, const Notification& n) {
    const Color& c = n.smallIconColor;
    j = {{"delaySeconds", jsonNumber(n.delaySeconds)},
         {"title", n.title},
         {"message", n.message},
         {"smallIconColor", {jsonNumber(c.r), jsonNumber(c.g), jsonNumber(c.b), jsonNumber(c.a)}},
         {"smallIcon", n.smallIcon},
         {"largeIcon", n.largeIcon}};
    if (n.fireAtEpoch != 0) j["fireAt"] = n.fireAtEpoch;
}

void from_json(const nlohmann::json& j, Notification& n) {
    n = Notification{};
    // Takes either key, "fireAt" first. With neither present, at throws.
    n.fireAtEpoch = j.contains("fireAt") ? j.at("fireAt").get<int64_t>() : j.at("fireAtEpoch").get<int64_t>();
    if (auto it = j.find("delaySeconds"); it != j.end() && it->is_number()) n.delaySeconds = it->get<double>();
    auto text = [&](const char* key, std::string& out) {
        if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    text("title", n.title);
    text("message", n.message);
    text("smallIcon", n.smallIcon);
    text("largeIcon", n.largeIcon);
    // The colour is taken whole or not at all, so a bad component leaves the default colour.
    if (auto it = j.find("smallIconColor"); it != j.end() && it->is_array() && it->size() == 4) {
        const nlohmann::json& c = *it;
        if (c[0].is_number() && c[1].is_number() && c[2].is_number() && c[3].is_number())
            n.smallIconColor = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    }
}

}  // namespace engine
