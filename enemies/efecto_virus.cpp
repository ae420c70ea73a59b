#include "enemies/efecto_virus.hpp"

#include "core/vocabulary.hpp"
#include "enemies/enemy.hpp"
#include "engine/game_object.hpp"
#include "player/temblor.hpp"

namespace game {

using engine::FieldKind;

void EfectoVirus::describe(engine::FieldVisitor& v) {
    v.field("fuerzaGolpe", fuerzaGolpe, FieldKind::Designer);
    v.field("fuerzaEscudo", fuerzaEscudo, FieldKind::Designer);
    v.field("visto", visto, FieldKind::Code);
    v.field("tinte", tinte, FieldKind::Designer);
}

// The kill is read from the virus's own state once every handler of the contact has run.
void EfectoVirus::update() {
    if (visto) return;
    if (const Enemy* e = gameObject().getComponent<Enemy>(); e && e->swich) estallar(fuerzaGolpe);
}

std::span<const std::string_view> EfectoVirus::triggerTags() const {
    static constexpr std::string_view kTags[] = {tags::Escudo};
    return kTags;
}

void EfectoVirus::onTriggerEnter(engine::GameObject& other) {
    if (visto || other.tag() != tags::Escudo) return;
    estallar(fuerzaEscudo);
    // The shield that was hit flashes (a shield pick-up that was touched has no flash of its own).
    if (auto* flash = other.getComponent<engine::Animation>()) flash->play();
}

void EfectoVirus::estallar(float shake) {
    visto = true;
    if (auto* ring = gameObject().getComponent<engine::Animation>()) ring->play();
    if (Temblor* t = temblorDeCamara(*this)) t->sacudir(shake, 0.18f);
}

}  // namespace game
