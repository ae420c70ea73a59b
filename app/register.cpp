/*
 * Fills a registry with the engine's entries first and the game's after them, so callers need only
 * one call.
 */
#include "app/register.hpp"

#include "art/register.hpp"
#include "core/register.hpp"

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry) {
    engine::registerEngineComponents(registry);
    game::registerComponents(registry);
}

void registerAllShapes(engine::ShapeRegistry& registry) {
    engine::registerEngineShapes(registry);
    game::registerShapes(registry);
}

}  // namespace app
