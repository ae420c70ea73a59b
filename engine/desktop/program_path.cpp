/*
 * Tries the PATH folders in order and stops at the first one where access() grants execution of
 * the name; an unset PATH gives false.
 */
#include "program_path.hpp"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace engine {

bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    std::string full;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // Empty entries, as between the colons of "/bin::/usr/bin", are skipped, not read as the
        // current folder.
        if (dir.empty()) continue;
        full.assign(dir).append("/").append(program);
        if (::access(full.c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace engine
