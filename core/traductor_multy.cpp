/*
 * Puts one of eleven designer-written strings into the Text of the component's own object. The
 * start step and the layout check choose the string through the same helper, so the check measures
 * what the player will see in the current language.
 */
#include "core/traductor_multy.hpp"

#include "core/language.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace game {

using engine::FieldKind;

void TraductorMulty::describe(engine::FieldVisitor& v) {
    v.field("Españols", Españols, FieldKind::Designer);
    v.field("Ingless", Ingless, FieldKind::Designer);
    v.field("Portugues", Portugues, FieldKind::Designer);
    v.field("Frances", Frances, FieldKind::Designer);
    v.field("Italiano", Italiano, FieldKind::Designer);
    v.field("Aleman", Aleman, FieldKind::Designer);
    v.field("Japones", Japones, FieldKind::Designer);
    v.field("Indonesio", Indonesio, FieldKind::Designer);
    v.field("Koreano", Koreano, FieldKind::Designer);
    v.field("Chino", Chino, FieldKind::Designer);
    v.field("Ruso", Ruso, FieldKind::Designer);
    v.field("TextGeneral", TextGeneral, FieldKind::Code);
}

namespace {

// The addresses follow GameLanguage order, so German, value 5, picks Aleman. Returns a reference
// into the component, valid only while the component lives.
const std::string& column(const TraductorMulty& t, GameLanguage lang) {
    const std::string* columns[] = {&t.Españols, &t.Ingless, &t.Portugues, &t.Frances, &t.Italiano, &t.Aleman,
                                    &t.Japones,  &t.Indonesio, &t.Koreano, &t.Chino,   &t.Ruso};
    return *columns[size_t(lang)];
}

}  // namespace

void TraductorMulty::start() {
    // Points the reference at this very object, so the lookup below finds the Text beside this
    // component.
    TextGeneral.id = gameObject().id();
    engine::Text* text = TextGeneral.get();
    if (!text) {
        engine::Log::error("TraductorMulty on \"" + gameObject().name() + "\" has no Text to set");
        return;
    }
    text->setText(column(*this, currentGameLanguage()));
}

void TraductorMulty::possibleTexts(const engine::TextSink& sink) const {
    // Looks the Text up directly instead of through TextGeneral, which is unset until start has
    // run.
    if (const engine::Text* text = gameObject().getComponent<engine::Text>()) sink(*text, column(*this, currentGameLanguage()));
}

}  // namespace game
