#pragma once
// JSON text for output and files. A text that is not UTF-8 (a hand-edited file, a damaged store)
// has its malformed bytes replaced by U+FFFD: a dump never throws.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

inline std::string jsonText(const nlohmann::json& j, int indent = -1) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
