#pragma once
#include <memory>
#include <string>

#include "engine/host.hpp"
#include "engine/platform.hpp"

namespace engine {

// What a window and a headless run share: the data folder (--data-dir, else the one the application's
// name gives), the player data store in it, the device language (`locale`, through ICU), PNG
// pictures and trimming the heap.
void openPlayerServices(Services& out, const AppIdentity& app, const std::string& cliDataDir, std::unique_ptr<Locale> locale);

}  // namespace engine
