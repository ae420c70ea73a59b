/*
 * Picks one of eleven designer-entered strings by the device language and writes it into the Text
 * on the same object, once, in start.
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
    // Marked Code because start overwrites the reference with its own object, whatever it held
    // before.
    v.field("TextGeneral", TextGeneral, FieldKind::Code);
}

void TraductorMulty::start() {
    TextGeneral.id = gameObject().id();
    engine::Text* text = TextGeneral.get();
    if (!text) {
        engine::Log::error("TraductorMulty on \"" + gameObject().name() + "\" has no Text to set");
        return;
    }
    // Must follow the GameLanguage order, since the enum value is the index: German is 5 and
    // selects Aleman.
    const std::string* columns[] = {&Españols, &Ingless, &Portugues, &Frances, &Italiano, &Aleman,
                                    &Japones, &Indonesio, &Koreano, &Chino, &Ruso};
    text->setText(*columns[size_t(currentGameLanguage())]);
}

}  // namespace game
