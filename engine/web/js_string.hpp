#pragma once
// Texts that JavaScript hands back to C++: the glue allocates them with malloc, C++ takes them over.
#include <string>

namespace engine {

// Takes a malloc'd, NUL-terminated UTF-8 text from the glue (null reads as ""), and frees it.
std::string takeJsString(char* text);

}  // namespace engine
