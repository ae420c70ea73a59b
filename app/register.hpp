#pragma once
#include "engine/registry.hpp"

namespace app {

// Every component type of the engine and the game, for the scene loader.
void registerAllComponents(engine::ComponentRegistry& registry);
// Every sprite shape of the engine and the game, for the sprite rasteriser.
void registerAllShapes(engine::ShapeRegistry& registry);

}  // namespace app
