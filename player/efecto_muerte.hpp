#pragma once
// What the contact that ends the match looks like: a burst and a ring where the capsule was, a short
// flash and a camera shake (the contact's own handler vibrates the device). They run beside the match's end and change none of its timings.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class EfectoMuerte final : public engine::Component {
    PYX_COMPONENT(EfectoMuerte)
public:
    void describe(engine::FieldVisitor& v) override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;
    void update() override;
    void Estallar();
    engine::ComponentRef<engine::ParticleSystem> explosion;
    engine::ComponentRef<engine::Animation> onda;  // a ring going out from the capsule
    engine::ComponentRef<engine::Animation> destello;
    float fuerza = 0.35f;       // shake, world units
    float tiempoTemblor = 0.5f;  // seconds
    bool corriendo = false;  // the match ran at the start of this fixed step
    bool tocado = false;     // a contact came while it ran: did it end the match?
};

}  // namespace game
