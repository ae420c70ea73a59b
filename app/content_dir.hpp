#pragma once
#include <string>
#include <vector>

namespace app {

// The folders that may hold the game's content, in the order they are tried: $PYXALO_CONTENT_DIR,
// `content` beside the program (a build folder), the installed data folder found from the program's
// own location (so an installed tree may be moved), then the data folder the build was configured for.
std::vector<std::string> contentCandidates(const std::string& programDir);

// The first candidate that holds a content build list (config.json); empty when none does, with
// `tried` listing the folders looked in.
std::string findContentDir(std::string& tried);

// The folder of the running program (from /proc/self/exe); empty when it cannot be read.
std::string programDir();

}  // namespace app
