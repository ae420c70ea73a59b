#pragma once
// The creature, pick-up, reward and glyph shapes, and what they share.
#include "engine/art/shapes.hpp"

namespace engine {
class ShapeRegistry;
}

namespace engine::art {

inline constexpr Color kInk = rgb(0x151824);

void drawCrownAt(Canvas& cv, Vec2 c, float R, Color gold, Color shadow, Color jewel, Color outline, float ow);

void registerCreatureShapes(ShapeRegistry& registry);
void registerItemShapes(ShapeRegistry& registry);

}  // namespace engine::art
