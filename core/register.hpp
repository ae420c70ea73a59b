/*
 * Declares one registration function per game module and joins them in a single call.
 */
#pragma once
#include "engine/registry.hpp"

namespace game {

// The game's components, by module.
void registerCoreComponents(engine::ComponentRegistry& registry);
void registerMatchComponents(engine::ComponentRegistry& registry);
void registerPlayerComponents(engine::ComponentRegistry& registry);
void registerEnemyComponents(engine::ComponentRegistry& registry);
void registerMenuComponents(engine::ComponentRegistry& registry);

// A new module needs its own function above and a call here, or its components stay out of the
// registry that this call fills.
inline void registerComponents(engine::ComponentRegistry& registry) {
    registerCoreComponents(registry);
    registerMatchComponents(registry);
    registerPlayerComponents(registry);
    registerEnemyComponents(registry);
    registerMenuComponents(registry);
}

}  // namespace game
