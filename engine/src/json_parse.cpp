#include "engine/json_parse.hpp"

#include <fmt/format.h>

namespace engine {

JsonTooDeep::JsonTooDeep() : std::runtime_error(fmt::format("a value is nested deeper than {} levels", kMaxJsonDepth)) {}

nlohmann::json parseJsonText(const std::string& text) {
    using nlohmann::json;
    // The depth handed to the callback counts the containers around the one that starts.
    return json::parse(text, [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw JsonTooDeep();
        return true;
    });
}

}  // namespace engine
