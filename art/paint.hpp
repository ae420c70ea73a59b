#pragma once
// What the game's shapes share: the ink of their outlines and eyes, and the crown that the king
// virus, the crowned character and the crown reward all wear.
#include "engine/art/shapes.hpp"

namespace game::art {

inline constexpr engine::Color kInk = engine::art::rgb(0x151824);

void drawCrownAt(engine::art::Canvas& cv, engine::Vec2 c, float R, engine::Color gold, engine::Color shadow,
                 engine::Color jewel, engine::Color outline, float ow);

}  // namespace game::art
