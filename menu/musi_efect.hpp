#pragma once
// The level's music: a start clip when the level starts, an end clip at exactly 200 kills.
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class MusiEfect final : public engine::Component {
    PYX_COMPONENT(MusiEfect)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void BackgroundMusiSistem();
    engine::ComponentRef<engine::AudioSource> musicaSalida;
    std::vector<engine::ClipRef> iniMusica;
    std::vector<engine::ClipRef> finMusica;
    engine::ComponentRef<engine::AudioSource> sonidoSalida;
    engine::ClipRef iniSonido;
};

}  // namespace game
