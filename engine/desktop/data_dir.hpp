#pragma once
#include <string>

namespace engine {

// The folder for the player's data: `cliDataDir` (from --data-dir) when given, else $PYXALO_DATA_DIR,
// else $XDG_DATA_HOME/pyxalo, else ~/.local/share/pyxalo. Empty variables count as unset, and a
// relative $XDG_DATA_HOME is ignored as the XDG rules say.
std::string resolveDataDir(const std::string& cliDataDir);

}  // namespace engine
