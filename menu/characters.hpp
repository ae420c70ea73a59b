/*
 * Declares two components that share no state directly: the choice passes from selectPlayer to
 * comproPlayer through the store.
 */
#pragma once
// Character selection: the menu's carousel, and the component that shows the stored character.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class selectPlayer final : public engine::Component {
    PYX_COMPONENT(selectPlayer)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void possibleTexts(const engine::TextSink& sink) const override;
    void Siguiente();
    void Atras();
    void MostrarPlayer();
    void Seleccionar();
    engine::ObjectRef stand, guerrero, mago;
    // The character being looked at, which may differ from the stored one until Seleccionar runs.
    int32_t incremen = 0;
    engine::ComponentRef<engine::Animation> textAniName;
    engine::ComponentRef<engine::Text> namePlayer;
};

class comproPlayer final : public engine::Component {
    PYX_COMPONENT(comproPlayer)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    // Reads the store on each call, so calling it again picks up a newer choice.
    void Comprobar();
    engine::ObjectRef stand, guerrero, mago;
};

}  // namespace game
