/*
 * Registers the engine's component types, then the game's, in one registry.
 */
#include "app/register.hpp"

#include "core/register.hpp"

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry) {
    engine::registerEngineComponents(registry);
    game::registerComponents(registry);
}

}  // namespace app
