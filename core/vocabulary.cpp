// The lookups return the match manager and the weapon, so this one file of core/ knows match/ and
// player/; the header only names them.
#include "core/vocabulary.hpp"

#include <string>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "player/time_bala.hpp"

namespace game {

// Only 1 counts as on. A key never written reads as 0, so sound stays off until something stores a
// 1.
bool soundOn(const engine::Store& store) { return store.getInt(keys::StadoSonido) == 1; }
bool musicOn(const engine::Store& store) { return store.getInt(keys::StadoMusic) == 1; }
bool soundOn(const engine::Component& c) { return soundOn(c.store()); }
bool musicOn(const engine::Component& c) { return musicOn(c.store()); }

namespace {

// Gives null both when no world is current and when the name is not found, so callers need a
// single check.
engine::GameObject* findInWorld(std::string_view name) {
    engine::World* w = engine::World::current();
    return w ? w->find(name) : nullptr;
}

// The warning key joins who and what, as in "Enemy.manager": each pair warns once, and many
// viruses lacking the same manager share one line.
void sayOnce(std::string_view who, std::string_view what, std::string_view line) {
    engine::Log::warnOnce(std::string(who) + "." + std::string(what), std::string(who) + ": " + std::string(line));
}

}  // namespace

GameManager* matchManager() {
    engine::GameObject* o = findInWorld(objects::ManagerControl);
    return o ? o->getComponent<GameManager>() : nullptr;
}

// Still returns null after warning, so the caller must check the result.
GameManager* matchManager(std::string_view who) {
    GameManager* gm = matchManager();
    if (!gm) sayOnce(who, "manager", "no match manager on \"Manager control\"");
    return gm;
}

engine::GameObject* playerObject(const engine::Component& who) {
    engine::GameObject* o = who.find(objects::Player);
    if (!o) sayOnce(who.type().name, "player", "no object \"Player\"");
    return o;
}

// A missing Player and a Player without a timeBala end in the same null and the same warning.
timeBala* playerWeapon(const engine::Component& who) {
    engine::GameObject* o = who.find(objects::Player);
    timeBala* weapon = o ? o->getComponent<timeBala>() : nullptr;
    if (!weapon) sayOnce(who.type().name, "weapon", "no \"Player\" with a timeBala");
    return weapon;
}

}  // namespace game
