/*
 * Shows one of three character models, in the menu's carousel and wherever the stored choice
 * appears. selectPlayer loads the stored index into incremen, steps through the models and writes
 * it back only in Seleccionar; comproPlayer just shows what is stored. Both use showModel, so an
 * index means the same character in each.
 */
#include "menu/characters.hpp"

#include <array>
#include <string>

#include "core/shown_texts.hpp"
#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"

namespace game {

using engine::FieldKind;

namespace {

// Same order as the models in showModel: 0 is stand, 1 guerrero, 2 mago.
constexpr std::array<const char*, 3> kNames = {"Rich", "Murk", "Malgar"};

// Shows exactly the model of `index` (0 to 2); any other index leaves the models as they are.
bool showModel(const char* owner, int32_t index, const engine::ObjectRef& stand, const engine::ObjectRef& guerrero,
               const engine::ObjectRef& mago) {
    if (index < 0 || index > 2) return false;
    const std::array<const engine::ObjectRef*, 3> models = {&stand, &guerrero, &mago};
    for (int i = 0; i < 3; ++i) {
        // An unset model does not stop the others from switching. The warning key names only the
        // owner, so several unset models give one warning.
        if (engine::GameObject* obj = models[size_t(i)]->get()) obj->setActive(i == index);
        else engine::Log::warnOnce(std::string(owner) + ".model", std::string(owner) + ": a character model is not set");
    }
    return true;
}

}  // namespace

void selectPlayer::describe(engine::FieldVisitor& v) {
    v.field("stand", stand, FieldKind::Designer);
    v.field("guerrero", guerrero, FieldKind::Designer);
    v.field("mago", mago, FieldKind::Designer);
    v.field("incremen", incremen, FieldKind::Code);
    v.field("textAniName", textAniName, FieldKind::Designer);
    v.field("namePlayer", namePlayer, FieldKind::Designer);
    v.operation("Siguiente", &selectPlayer::Siguiente);
    v.operation("Atras", &selectPlayer::Atras);
    v.operation("MostrarPlayer", &selectPlayer::MostrarPlayer);
    v.operation("Seleccionar", &selectPlayer::Seleccionar);
}

void selectPlayer::possibleTexts(const engine::TextSink& sink) const {
    for (const char* n : kNames) offerText(sink, namePlayer, n);
}

void selectPlayer::start() {
    incremen = store().getInt(keys::SlecPlayer);
    MostrarPlayer();
}

void selectPlayer::Siguiente() {
    // The carousel stops at 2 and does not wrap round; Atras stops at 0 in the same way.
    if (incremen > 1) return;
    ++incremen;
    MostrarPlayer();
}

void selectPlayer::Atras() {
    if (incremen < 1) return;
    --incremen;
    MostrarPlayer();
}

void selectPlayer::MostrarPlayer() {
    // The early return also protects the name lookup, since kNames has entries only for 0 to 2.
    if (!showModel("selectPlayer", incremen, stand, guerrero, mago)) return;
    if (engine::Text* t = namePlayer.get()) t->setText(kNames[size_t(incremen)]);
}

// Browsing changes only incremen, so leaving without this call keeps the character stored before.
void selectPlayer::Seleccionar() {
    if (engine::Animation* anim = textAniName.get()) anim->play();
    store().setInt(keys::SlecPlayer, incremen);
}

void comproPlayer::describe(engine::FieldVisitor& v) {
    v.field("stand", stand, FieldKind::Designer);
    v.field("guerrero", guerrero, FieldKind::Designer);
    v.field("mago", mago, FieldKind::Designer);
    v.operation("Comprobar", &comproPlayer::Comprobar);
}

void comproPlayer::start() { Comprobar(); }

// The result is ignored: an index outside 0 to 2 leaves the models as the scene has them.
void comproPlayer::Comprobar() { showModel("comproPlayer", store().getInt(keys::SlecPlayer), stand, guerrero, mago); }

}  // namespace game
