#pragma once
#include "engine/registry.hpp"

namespace app {

// Every component type of the engine and the game, for the scene loader.
void registerAllComponents(engine::ComponentRegistry& registry);

}  // namespace app
