#pragma once
// JSON text from files a user can hand the program (scenes, templates, scenarios).
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The deepest nesting a file may use. Content needs under twenty levels; the code that walks a
// parsed value recurses, so a file nested thousands deep would overflow the stack.
inline constexpr int kMaxJsonDepth = 64;

struct JsonTooDeep final : std::runtime_error {
    JsonTooDeep();
};

// nlohmann::json::parse, refusing an object or array nested deeper than kMaxJsonDepth while it
// parses. Throws what json::parse throws, and JsonTooDeep.
nlohmann::json parseJsonText(const std::string& text);

}  // namespace engine
