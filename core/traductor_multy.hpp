#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

// Gives the text element of its own object the text of the game language, once, before the first frame.
class TraductorMulty final : public engine::Component {
    PYX_COMPONENT(TraductorMulty)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void possibleTexts(const engine::TextSink& sink) const override;

    std::string Españols, Ingless, Portugues, Frances, Italiano, Aleman, Japones, Indonesio, Koreano, Chino, Ruso;
    engine::ComponentRef<engine::Text> TextGeneral;
};

}  // namespace game
