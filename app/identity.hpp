#pragma once
#include "engine/host.hpp"

namespace app {

// The game's name where the desktop files or shows it: the data folder, the reminder timers, the
// window's title.
inline const engine::AppIdentity& identity() {
    static const engine::AppIdentity id{"pyxalo", "Pyxalo"};
    return id;
}

}  // namespace app
