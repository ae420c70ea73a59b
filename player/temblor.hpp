#pragma once
// Shakes the drawn view of the camera on its object for a moment: a hit or a death is felt, while
// the camera's position, and so everything that travels with it or is aimed by it, stays put.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class Temblor final : public engine::Component {
    PYX_COMPONENT(Temblor)
public:
    void describe(engine::FieldVisitor& v) override;
    void lateUpdate() override;
    // Starts a shake of `amplitude` world units fading out over `seconds`; a weaker one than the
    // shake under way does not cut it short.
    void sacudir(float amplitude, float seconds);
    float amplitud = 0;  // of the shake under way, before it fades
    float duracion = 0;
    float restante = 0;  // seconds left, in unscaled time: slow motion does not stretch a shake
};

// The shake of the scene's "Main Camera", or null when it has none.
Temblor* temblorDeCamara(engine::Component& asker);

}  // namespace game
