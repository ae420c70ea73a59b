#include "menu/musi_efect.hpp"

#include "core/vocabulary.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/store.hpp"
#include "match/game_manager.hpp"

namespace game {

void MusiEfect::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("musicaSalida", musicaSalida, FieldKind::Designer);
    v.field("iniMusica", iniMusica, FieldKind::Designer);
    v.field("finMusica", finMusica, FieldKind::Designer);
    v.field("sonidoSalida", sonidoSalida, FieldKind::Designer);
    v.field("iniSonido", iniSonido, FieldKind::Designer);
    v.operation("BackgroundMusiSistem", &MusiEfect::BackgroundMusiSistem);
}

void MusiEfect::start() {
    BackgroundMusiSistem();
    if (soundOn(*this) && store().getInt(keys::StadoMusic) == 0) {
        if (engine::AudioSource* s = sonidoSalida.get()) {
            s->setClip(iniSonido);
            s->play();
        } else {
            engine::Log::warnOnce("MusiEfect.sonidoSalida", "MusiEfect: sonidoSalida is not set");
        }
    }
}

// Runs after every kill, so it only acts on the two counts that change the music.
void MusiEfect::BackgroundMusiSistem() {
    // Both clips are drawn before any test, so that every call takes the same share of the random stream.
    const int a = random().rangeInt(0, int(iniMusica.size()));
    const int b = random().rangeInt(0, int(finMusica.size()));
    if (!musicOn(*this)) return;
    GameManager* gm = matchManager("MusiEfect");
    if (!gm) return;
    const std::vector<engine::ClipRef>* clips = nullptr;
    int pick = 0;
    if (gm->virusMuertos == 0) {
        clips = &iniMusica;
        pick = a;
    } else if (gm->virusMuertos == 200) {
        clips = &finMusica;
        pick = b;
    } else {
        return;
    }
    engine::AudioSource* out = musicaSalida.get();
    if (!out || clips->empty()) {
        engine::Log::warnOnce("MusiEfect.clips", "MusiEfect: musicaSalida or its music clips are not set");
        return;
    }
    out->setClip((*clips)[size_t(pick)]);
    out->play();
}

}  // namespace game
