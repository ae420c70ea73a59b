#pragma once
#include "engine/registry.hpp"

namespace game {

// The game's sprite shapes, by kind.
void registerCreatureShapes(engine::ShapeRegistry& registry);   // virus, bacteria, mite, splat, drone, character
void registerItemShapes(engine::ShapeRegistry& registry);       // pick-ups, rewards and interface glyphs
void registerPlayfieldShapes(engine::ShapeRegistry& registry);  // the capsule, its shots and the membranes

inline void registerShapes(engine::ShapeRegistry& registry) {
    registerCreatureShapes(registry);
    registerItemShapes(registry);
    registerPlayfieldShapes(registry);
}

}  // namespace game
