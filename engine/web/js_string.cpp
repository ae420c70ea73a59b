/*
 * Copies the text before freeing it, so the result owns its bytes.
 */
#include "js_string.hpp"

#include <cstdlib>

namespace engine {

std::string takeJsString(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace engine
