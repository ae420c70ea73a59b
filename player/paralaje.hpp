#pragma once
// A background layer at its own depth: it follows the camera by `factor` of its moves (0 stays in the
// world, 1 stays on the screen, below 0 passes faster than the world), so a run of the capsule reads
// against layers that slide at different speeds. The layer's pattern repeats every `ancho` world units
// and is kept over the view.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class Paralaje final : public engine::Component {
    PYX_COMPONENT(Paralaje)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;
    engine::ObjectRef camara;
    float factor = 0.5f;
    float ancho = 12;
    float origen = 0;  // the layer's x when the camera stood at x = 0
};

}  // namespace game
