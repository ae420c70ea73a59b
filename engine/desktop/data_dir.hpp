#pragma once
#include <string>

namespace engine {

// The folder for the player's data, for an application named `appName` ("game"): `cliDataDir` (from
// --data-dir) when given, else $GAME_DATA_DIR, else $XDG_DATA_HOME/game, else ~/.local/share/game.
// Empty variables count as unset, and a relative $XDG_DATA_HOME is ignored as the XDG rules say.
std::string resolveDataDir(const std::string& appName, const std::string& cliDataDir);

}  // namespace engine
