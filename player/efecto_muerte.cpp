#include "player/efecto_muerte.hpp"

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "match/game_manager.hpp"
#include "player/temblor.hpp"

namespace game {

using engine::FieldKind;

void EfectoMuerte::describe(engine::FieldVisitor& v) {
    v.field("explosion", explosion, FieldKind::Designer);
    v.field("onda", onda, FieldKind::Designer);
    v.field("destello", destello, FieldKind::Designer);
    v.field("fuerza", fuerza, FieldKind::Designer);
    v.field("tiempoTemblor", tiempoTemblor, FieldKind::Designer);
    v.field("corriendo", corriendo, FieldKind::Code);
    v.field("tocado", tocado, FieldKind::Code);
    v.operation("Estallar", &EfectoMuerte::Estallar);
}

void EfectoMuerte::fixedUpdate() {
    const GameManager* gm = matchManager();
    corriendo = gm && gm->gameStated;
}

// What can end the match by touching the capsule: a virus, a bacterium and a mite's shot.
std::span<const std::string_view> EfectoMuerte::triggerTags() const {
    static constexpr std::string_view kTags[] = {tags::virus, tags::bacteria, tags::balaEnemy};
    return kTags;
}

// The contact's own handlers may run before or after this one; whether it ended the match is
// known once they all have, in the frame's update.
void EfectoMuerte::onTriggerEnter(engine::GameObject&) {
    if (corriendo) tocado = true;
}

void EfectoMuerte::update() {
    if (!tocado) return;
    tocado = false;
    const GameManager* gm = matchManager();
    if (gm && !gm->gameStated) Estallar();
}

void EfectoMuerte::Estallar() {
    corriendo = false;
    if (engine::ParticleSystem* ps = explosion.get()) ps->play();
    if (engine::Animation* ring = onda.get()) ring->play();
    if (engine::Animation* flash = destello.get()) flash->play();
    if (Temblor* t = temblorDeCamara(*this)) t->sacudir(fuerza, tiempoTemblor);
}

}  // namespace game
