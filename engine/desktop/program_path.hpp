#pragma once

#include <string_view>

namespace engine {

// Whether a program of that name can be run from a folder on the PATH.
bool onPath(std::string_view program);

}  // namespace engine
