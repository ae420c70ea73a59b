/*
 * Runs a virus from spawn to removal, and the pick-up that homes in on the player. At start a
 * virus draws its death sound, target and speed, then each fixed step moves it towards that
 * target. Contacts decide its end: a bullet takes life and may score, the floor or shield finishes
 * it without points, and the player's capsule ends a running match. Removal is always a delayed
 * call, so the death picture and sound have time to show.
 */
#include "enemies/enemy.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/store.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "menu/musi_efect.hpp"
#include "player/mana_bar.hpp"
#include "player/time_bala.hpp"

namespace game {

using engine::FieldKind;

namespace {

// Both the trail and the choice of target turn on this count. At 150 kills a playerTarget virus
// still chases the player and has no trail; at 151 the trail shows and the target comes from the
// tag list.
constexpr int kTrailKills = 150;
constexpr int kVibrateMs = 54;

// The match manager, or null with one warning: the scene is expected to hold it.
GameManager* manager() { return matchManager("Enemy"); }

}  // namespace

void Enemy::describe(engine::FieldVisitor& v) {
    v.field("rey", rey, FieldKind::Designer);
    v.field("itensPotenciado", itensPotenciado, FieldKind::Designer);
    v.field("Speed", Speed, FieldKind::Code);
    v.field("visionRadius", visionRadius, FieldKind::Designer);
    v.field("player", player, FieldKind::Code);
    v.field("vidaEnemy", vidaEnemy, FieldKind::Designer);
    v.field("swich", swich, FieldKind::Code);
    v.field("life", life, FieldKind::Designer);
    v.field("death", death, FieldKind::Designer);
    v.field("ouput", ouput, FieldKind::Designer);
    v.field("deathSound", deathSound, FieldKind::Designer);
    v.field("nombreTagObjetivo", nombreTagObjetivo, FieldKind::Designer);
    v.field("randonTarge", randonTarge, FieldKind::Code);
    v.field("Rastro", Rastro, FieldKind::Designer);
    v.field("playerTarget", playerTarget, FieldKind::Designer);
    // The delayed calls below ask for "DestruirVirus" by this name, so the two spellings must
    // agree.
    v.operation("Dificulta", &Enemy::Dificulta);
    v.operation("SetPowerUp", &Enemy::SetPowerUp);
    v.operation("SumaPuntos", &Enemy::SumaPuntos);
    v.operation("DestruirVirus", &Enemy::DestruirVirus);
}

void Enemy::start() {
    randonTarge = random().rangeInt(0, int(nombreTagObjetivo.size()));

    // The sound is drawn once per virus and loaded into its source here, so a death only has to
    // play it.
    int sound = random().rangeInt(0, int(deathSound.size()));
    if (deathSound.empty()) {
        // A virus without death sounds simply dies in silence.
        engine::Log::warnOnce("Enemy.deathSound", "Enemy: a virus has no death sounds");
    } else if (engine::AudioSource* out = ouput.get()) {
        out->setClip(deathSound[size_t(sound)]);
    } else {
        engine::Log::warnOnce("Enemy.ouput", "Enemy: a virus has no sound source for its death sound");
    }

    if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) sr->sprite = life;

    GameManager* gm = manager();
    // Without a manager the virus behaves as at the beginning of a match: no trail, and
    // playerTarget is honoured.
    int kills = gm ? gm->virusMuertos : 0;
    if (engine::GameObject* trail = Rastro.get()) trail->setActive(kills > kTrailKills);

    std::optional<std::string_view> tag;
    if (playerTarget && kills <= kTrailKills) {
        tag = tags::player;
    } else if (!nombreTagObjetivo.empty()) {
        tag = nombreTagObjetivo[size_t(randonTarge)];
    } else {
        // No tag to choose from: the virus has nothing to chase and drifts nowhere.
        engine::Log::warnOnce("Enemy.nombreTagObjetivo", "Enemy: a virus has no target tags");
    }
    // Cleared first, so a virus that finds no target holds an empty reference and fixedUpdate
    // leaves it where it is.
    player = {};
    if (tag) {
        if (engine::GameObject* t = findWithTag(*tag)) {
            player.id = t->id();
        } else {
            const std::string name(*tag);
            engine::Log::warnOnce("Enemy.target." + name, "Enemy: no object bears the target tag \"" + name + "\"");
        }
    }

    Dificulta();
}

// A random share from 0 to 3 plus the manager's spoVelo: with spoVelo at 1.5 the speed falls
// between 1.5 and 4.5.
void Enemy::Dificulta() {
    GameManager* gm = manager();
    Speed = random().rangeFloat(0, 3) + (gm ? gm->spoVelo : 0.0f);
}

void Enemy::fixedUpdate() {
    engine::GameObject* target = player.get();
    if (!target) return;
    engine::Vec2 here = gameObject().position().xy();
    engine::Vec2 there = target->position().xy();
    // A virus shot down to 0 life stops here and stays in place until it is removed.
    if (engine::distance(here, there) < visionRadius && vidaEnemy >= 1) {
        // Scaling by the step time makes Speed units per second: speed 3 over a 0.02 s step moves
        // at most 0.06.
        engine::Vec2 p = engine::moveTowards(here, there, Speed * time().deltaTime);
        gameObject().setPosition({p.x, p.y, 0});
    }
}

// Lists the tags that onTriggerEnter tells apart; a new branch there needs its tag here too.
std::span<const std::string_view> Enemy::triggerTags() const {
    static constexpr std::string_view kTags[] = {"player", "bala", "Piso", "Escudo"};
    return kTags;
}

void Enemy::onTriggerEnter(engine::GameObject& other) {
    const std::string& tag = other.tag();
    if (tag == tags::player) {
        GameManager* gm = manager();
        if (gm && gm->gameStated) {
            world().device().vibrate(kVibrateMs);
            // Lowered before the coins are added up, so another virus touching the capsule finds
            // the match over and does not repeat the call.
            gm->gameStated = false;
            gm->SumarMonedasTotales();
            return;
        }
    }
    if (tag == tags::bala) {
        --vidaEnemy;
        // With 2 life the first bullet stops here at 1 and the second goes on to the kill. A
        // further bullet finds swich set, so points and drops are given once.
        if (vidaEnemy > 0 || swich) return;
        if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) sr->sprite = death;
        if (auto* ps = gameObject().getComponent<engine::ParticleSystem>()) ps->play();
        // EfectoVirus polls this flag to show the kill, so the object has to outlive this contact.
        swich = true;
        if (rey) {
            SetPowerUp();
            engine::GameObject* bar = find(objects::BarMana);
            if (ManaBar* mana = bar ? bar->getComponent<ManaBar>() : nullptr) {
                mana->UpManaPower();
            } else {
                engine::Log::warnOnce("Enemy.manaBar", "Enemy: no mana bar on \"Bar Mana\"");
            }
        }
        // The setting is read at the moment of the hit, so switching sound off mid-match takes
        // effect at once.
        if (soundOn(*this)) {
            if (engine::AudioSource* out = ouput.get()) out->play();
        }
        // The body stays for a second while the points count immediately.
        invoke("DestruirVirus", 1.0f);
        SumaPuntos();
        return;
    }
    // Neither ending sets swich or calls SumaPuntos, so a virus lost to the floor or shield is not
    // a kill. The floor removes it after 0.1 s; the shield gives it 0.5 s, with a vibration and
    // the manager's shield animation.
    if (tag == tags::Piso || tag == tags::Escudo) {
        if (soundOn(*this)) {
            if (engine::AudioSource* out = ouput.get()) out->play();
        }
        if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) sr->sprite = death;
        if (auto* ps = gameObject().getComponent<engine::ParticleSystem>()) ps->play();
        if (tag == tags::Piso) {
            invoke("DestruirVirus", 0.1f);
            return;
        }
        if (GameManager* gm = manager()) gm->AnimacionEScudo();
        world().device().vibrate(kVibrateMs);
        invoke("DestruirVirus", 0.5f);
    }
}

// Drops one random pick-up, unrotated, where the king virus died. An empty list and an empty entry
// warn under separate keys, and either way the kill carries on without a drop.
void Enemy::SetPowerUp() {
    int i = random().rangeInt(0, int(itensPotenciado.size()));
    if (itensPotenciado.empty()) {
        engine::Log::warnOnce("Enemy.itensPotenciado", "Enemy: a king virus has no pick-ups to drop");
        return;
    }
    const engine::TemplateRef& tpl = itensPotenciado[size_t(i)];
    if (!tpl) {
        engine::Log::warnOnce("Enemy.itensPotenciado.null", "Enemy: a king virus has an empty pick-up entry");
        return;
    }
    world().instantiate(tpl, gameObject().position(), engine::Quat::identity());
}

void Enemy::SumaPuntos() {
    if (GameManager* gm = manager()) gm->DowPoint();
}

// Reached through the delayed calls, not directly from a contact.
void Enemy::DestruirVirus() { world().destroy(gameObject()); }

void powerUp::describe(engine::FieldVisitor& v) {
    v.field("player", player, FieldKind::Code);
    v.field("Speed", Speed, FieldKind::Designer);
    v.field("visionRadius", visionRadius, FieldKind::Designer);
}

// The player is looked up only once; if none is found, the pick-up never homes in.
void powerUp::start() {
    player = {};
    if (engine::GameObject* p = findWithTag(tags::player)) {
        player.id = p->id();
    } else {
        engine::Log::warnOnce("powerUp.player", "powerUp: no object tagged \"player\" to home in on");
    }
}

// Same homing step as a virus, but run per frame, with a designer-set speed and no life condition.
// Outside visionRadius this code leaves the pick-up's position alone.
void powerUp::update() {
    engine::GameObject* target = player.get();
    if (!target) return;
    engine::Vec2 here = gameObject().position().xy();
    engine::Vec2 there = target->position().xy();
    if (engine::distance(here, there) < visionRadius) {
        engine::Vec2 p = engine::moveTowards(here, there, Speed * time().deltaTime);
        gameObject().setPosition({p.x, p.y, 0});
    }
}

}  // namespace game
