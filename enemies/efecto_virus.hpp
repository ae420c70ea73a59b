#pragma once
// What a virus's end looks like beyond its own death picture and sound: a kill and a virus burst on
// the shield pop a ring where it was (the default clip of the virus's own animation) and give the
// view a small shake; the shield ("Escudo") flashes with its own animation when hit.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class EfectoVirus final : public engine::Component {
    PYX_COMPONENT(EfectoVirus)
public:
    void describe(engine::FieldVisitor& v) override;
    void update() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;
    float fuerzaGolpe = 0.05f;   // shake of a kill, world units
    float fuerzaEscudo = 0.14f;  // shake of a virus on the shield
    bool visto = false;          // the end has been shown once
    engine::Color tinte;         // the virus's own colour, for what points at it from the view's edge
private:
    void estallar(float shake);
};

}  // namespace game
