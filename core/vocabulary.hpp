#pragma once
// The game's own words, each written once: the keys of the player data store, the tags the
// components compare, and the names of the objects they look each other up by. A misspelt word is
// then a compile error instead of a lookup that quietly finds nothing. The scene files (content/)
// use the same words.
#include <string_view>

namespace engine {
class Component;
class GameObject;
class Store;
}  // namespace engine

namespace game {

class GameManager;
class timeBala;

// The player data store: everything the save file holds. Each key is an integer unless marked as
// text; a key never written reads as 0 (or an empty text).
namespace keys {
inline constexpr std::string_view inicount = "inicount";        // 1 once the first start has set up the keys below
inline constexpr std::string_view StadoSonido = "StadoSonido";  // sound effects: 1 on, 0 off
inline constexpr std::string_view StadoMusic = "StadoMusic";    // music: 1 on, 0 off
inline constexpr std::string_view monedas = "monedas";          // the coin bank
inline constexpr std::string_view Record = "Record";            // the record table: best score,
inline constexpr std::string_view Record2 = "Record2";          // second
inline constexpr std::string_view Record3 = "Record3";          // and third
inline constexpr std::string_view virusDth = "virusDth";        // viruses killed in the player's lifetime
inline constexpr std::string_view ShowCapsule = "ShowCapsule";  // the capsule flown, 1 to 7 in the shop's order
inline constexpr std::string_view SlecPlayer = "SlecPlayer";    // the character chosen, 0 to 2
inline constexpr std::string_view OldTime = "OldTime";          // text: the day the daily bonus was last claimed
inline constexpr std::string_view logro = "logro";              // how many achievements are earned
// Capsules bought in the shop (1 bought, 0 not), in the shop's order; the first capsule is free.
inline constexpr std::string_view null = "null";
inline constexpr std::string_view capsula2 = "capsula2";
inline constexpr std::string_view capsula3 = "capsula3";
inline constexpr std::string_view capsula4 = "capsula4";
inline constexpr std::string_view capsula5 = "capsula5";
inline constexpr std::string_view espada = "espada";
inline constexpr std::string_view esfera = "esfera";
// Achievements earned (1 earned), in the order they are earned; their names are in
// core/achievement_names.json under the same flags.
inline constexpr std::string_view Principiante = "Principiante";
inline constexpr std::string_view Guerrero = "Guerrero";
inline constexpr std::string_view Profesional = "Profesional";
inline constexpr std::string_view Leyenda = "Leyenda";
inline constexpr std::string_view Asesino = "Asesino";

// Every key above, for checks that the game writes nothing else.
inline constexpr std::string_view all[] = {inicount, StadoSonido, StadoMusic, monedas, Record, Record2, Record3,
                                           virusDth, ShowCapsule, SlecPlayer, OldTime, logro, null, capsula2,
                                           capsula3, capsula4, capsula5, espada, esfera, Principiante, Guerrero,
                                           Profesional, Leyenda, Asesino};
}  // namespace keys

// Tags of scene objects.
namespace tags {
inline constexpr std::string_view player = "player";      // the player's capsule
inline constexpr std::string_view virus = "virus";        // a virus, the spawner's and the bot's target
inline constexpr std::string_view bala = "bala";          // one of the player's bullets
inline constexpr std::string_view techo = "techo";        // the ceiling
inline constexpr std::string_view Piso = "Piso";          // the floor a virus must not reach
inline constexpr std::string_view Escudo = "Escudo";      // the shield pick-up, and the shield it gives
inline constexpr std::string_view powerUp = "powerUp";    // a coin
inline constexpr std::string_view Maxpower = "Maxpower";  // the fire-rate pick-up
inline constexpr std::string_view atomic = "atomic";      // the bomb pick-up
inline constexpr std::string_view bacteria = "bacteria";  // a bacterium, which ends the match on contact
inline constexpr std::string_view balaEnemy = "balaEnemy";  // a mite's shot, which does too
}  // namespace tags

// Objects that components find by name.
namespace objects {
inline constexpr std::string_view ManagerControl = "Manager control";  // holds the GameManager
inline constexpr std::string_view Player = "Player";                   // the capsule, with its timeBala
inline constexpr std::string_view SpanwVirus = "Spanw Virus";          // holds the Spawvirus
inline constexpr std::string_view SlowMotion = "SlowMotion";           // holds the slowMotion effect
inline constexpr std::string_view BarMana = "Bar Mana";                // holds the ManaBar
inline constexpr std::string_view NewRecord = "New Record";            // the game-over record badge
}  // namespace objects

// The player's settings, from the store or from a component's store. Read them at the moment of
// playing: the player can switch sound off in the middle of a match.
bool soundOn(const engine::Store& store);
bool musicOn(const engine::Store& store);
bool soundOn(const engine::Component& c);
bool musicOn(const engine::Component& c);

// The match manager on "Manager control" in the current world, or null.
GameManager* matchManager();
// The same; when there is none, `who` says so once in the log.
GameManager* matchManager(std::string_view who);
// The object "Player" in `who`'s world; when there is none, `who` says so once in the log.
engine::GameObject* playerObject(const engine::Component& who);
// The weapon on "Player"; when there is none, `who` says so once in the log.
timeBala* playerWeapon(const engine::Component& who);

}  // namespace game
