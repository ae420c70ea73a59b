#pragma once
// Dresses the capsule in play as the one chosen in the shop: the picture of the capsule stored in
// "ShowCapsule" (the sword and the sphere included) on the capsule's own sprite renderer.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class comproCapsula final : public engine::Component {
    PYX_COMPONENT(comproCapsula)
public:
    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    // Shows the stored capsule; a value outside 1 to 7 leaves the scene's picture as it is.
    void Comprobar();
    engine::SpriteRef cap1, cap2, cap3, cap4, cap5, spada, sfera;
};

}  // namespace game
