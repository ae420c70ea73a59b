/*
 * Places viruses during a match: GenerarVirus decides whether one is due, and SpanwVirus draws a
 * template and places it. The calls come from the one-second repeat set up in start() and from
 * GameManager::DowPoint after a kill. The kill count held by GameManager sets both the choice of
 * templates and the limit on viruses present.
 */
#include "match/spawvirus.hpp"

#include <algorithm>
#include <string>

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"

namespace game {

namespace {

// Until the 200th kill only the first eight templates (the easy viruses) take part.
constexpr int kEarlyTemplates = 8;
// Also lowers the limit in GenerarVirus from four viruses to three.
constexpr int kLateKills = 200;

}  // namespace

void Spawvirus::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("posicionVirus", posicionVirus, FieldKind::Designer);
    v.field("virus", virus, FieldKind::Designer);
    v.field("numVirus", numVirus, FieldKind::Code);
    v.field("AudioSource", AudioSource, FieldKind::Code);
    v.field("AudioClip", AudioClip, FieldKind::Designer);

    v.operation("GenerarVirus", &Spawvirus::GenerarVirus);
    v.operation("SpanwVirus", &Spawvirus::SpanwVirus);
}

void Spawvirus::start() {
    // The repeat begins at once, but its calls do nothing until GameManager sets gameStated.
    invokeRepeating("GenerarVirus", 0, 1);
    AudioSource.id = gameObject().id();
    if (engine::AudioSource* s = AudioSource.get())
        s->setClip(AudioClip);
    else
        engine::Log::warnOnce("Spawvirus.AudioSource", "Spawvirus: \"" + gameObject().name() + "\" has no AudioSource");
}

void Spawvirus::GenerarVirus() {
    GameManager* gm = matchManager("Spawvirus");
    if (!gm) return;
    if (!gm->gameStated) return;
    numVirus = world().countWithTag(tags::virus);
    if (numVirus > 3) return;
    // With three viruses present, a fourth is added at 150 kills but not at 200.
    if (gm->virusMuertos < kLateKills || numVirus <= 2) SpanwVirus();
}

// Checks neither the match state nor the number of viruses; GenerarVirus does that before calling.
void Spawvirus::SpanwVirus() {
    GameManager* gm = matchManager();
    if (!gm) return;
    // Template i appears at spawn point i, so only templates that have a spawn point can be drawn.
    const int wanted = gm->virusMuertos < kLateKills ? kEarlyTemplates : int(virus.size());
    // With 12 templates and 10 spawn points, a late draw wants 12 and uses the first 10. The
    // smallest of the three keeps the index inside both lists.
    const int usable = std::min({wanted, int(virus.size()), int(posicionVirus.size())});
    if (usable < wanted && !m_shortfallLogged) {
        m_shortfallLogged = true;
        engine::Log::warn("Spawvirus: " + std::to_string(virus.size()) + " virus templates and " +
                          std::to_string(posicionVirus.size()) + " spawn points; drawing from the first " +
                          std::to_string(usable) + " instead of " + std::to_string(wanted));
    }
    if (usable <= 0) return;
    const int i = random().rangeInt(0, usable);
    engine::GameObject* point = posicionVirus[size_t(i)].get();
    // An unset entry costs this one virus; a later call draws again.
    if (!virus[size_t(i)] || !point) {
        engine::Log::warnOnce("Spawvirus.entry" + std::to_string(i),
                              "Spawvirus: virus template or spawn point " + std::to_string(i) + " is not set");
        return;
    }
    world().instantiate(virus[size_t(i)], point->position(), engine::Quat::identity());
    // The spawn sound plays whatever the sound flag says.
    if (engine::AudioSource* s = AudioSource.get()) s->play();
}

}  // namespace game
