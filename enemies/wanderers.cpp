/*
 * Moves the roaming enemies, the shot and the follower, and answers what touches them. Vacteria
 * and Acaro run wander in update(): it steps towards the waypoint held in target and, once the
 * distance is inside the band, draws the next one. The follower uses the same step with the player
 * as its reference, while the shot flies to a point fixed in start(). While its reference is
 * empty, a wanderer or the follower stays where it is. Vacteria and Acaro show their death first
 * and are removed later by a delayed call made by name.
 */
#include "enemies/wanderers.hpp"

#include <string>

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/store.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "menu/musi_efect.hpp"

namespace game {

using engine::FieldKind;

namespace {

constexpr int kVibrateMs = 54;

// The player ends the match only while it runs; afterwards a touch changes nothing.
void endMatchOnPlayer(engine::Component& c, const char* who) {
    GameManager* gm = matchManager(who);
    if (!gm || !gm->gameStated) return;
    c.world().device().vibrate(kVibrateMs);
    // Cleared so that a second enemy touching the player afterwards returns at the check above and
    // SumarMonedasTotales is not run twice.
    gm->gameStated = false;
    gm->SumarMonedasTotales();
}

// Waypoints are tagged with a prefix and a digit from 1 to 7; the draw may repeat the current one.
void pickWaypoint(engine::Component& c, engine::ObjectRef& target, const char* prefix, const char* who) {
    // The upper bound of rangeInt is left out, so 8 gives the digits 1 to 7; "vactePint" with a 3
    // makes the tag vactePint3.
    std::string tag = prefix + std::to_string(c.random().rangeInt(1, 8));
    // Emptied before the lookup, so a tag without an object leaves no target instead of the old
    // waypoint, and wander then stands still until another draw.
    target = {};
    if (engine::GameObject* wp = c.findWithTag(tag)) {
        target.id = wp->id();
    } else {
        engine::Log::warnOnce(std::string(who) + ".waypoint." + tag,
                              std::string(who) + ": no waypoint tagged \"" + tag + "\"");
    }
}

// Runs the keep-distance move towards the current waypoint and draws a new one inside the band.
void wander(engine::Component& c, engine::ObjectRef& target, float speed, float stopDistance,
            float retraDistance, const char* prefix, const char* who) {
    engine::GameObject* wp = target.get();
    if (!wp) return;
    // deltaTime turns units per second into this frame's step. The frame that draws a waypoint
    // does not move; if the draw repeats the current one, the next frame is in the band again and
    // draws once more.
    KeepDistance k = keepDistanceStep(c.gameObject(), wp->position().xy(), stopDistance, retraDistance,
                                      speed * c.time().deltaTime);
    if (k == KeepDistance::InBand) pickWaypoint(c, target, prefix, who);
}

void showSprite(engine::GameObject& obj, engine::SpriteRef s) {
    if (auto* sr = obj.getComponent<engine::SpriteRenderer>()) sr->sprite = s;
}

void burst(engine::GameObject& obj) {
    if (auto* ps = obj.getComponent<engine::ParticleSystem>()) ps->play();
}

}  // namespace

// Compares the distance with two limits, retraDistance being the smaller. With Vacteria's defaults
// of 1 and 0.5, a distance of 3 approaches, 0.75 is in the band, 0.3 retreats, and exactly 1 or
// 0.5 gives Hold. InBand and Hold leave the position untouched, z included.
KeepDistance keepDistanceStep(engine::GameObject& self, engine::Vec2 reference, float stopDistance,
                              float retraDistance, float step) {
    engine::Vec2 here = self.position().xy();
    float d = engine::distance(here, reference);
    KeepDistance k;
    engine::Vec2 to;
    if (d > stopDistance) {
        k = KeepDistance::Approach;
        // A long step can jump over the band: with limits 1 and 0.5, a step of 0.7 from 1.1 away
        // ends at 0.4, and the next call retreats.
        to = engine::moveTowards(here, reference, step);
    } else if (d < stopDistance && d > retraDistance) {
        return KeepDistance::InBand;
    } else if (d < retraDistance) {
        // On the reference point itself there is no direction to back away along: moveTowards stays.
        k = KeepDistance::Retreat;
        to = engine::moveTowards(here, reference, -step);
    } else {
        return KeepDistance::Hold;
    }
    self.setPosition({to.x, to.y, 0});
    return k;
}

// --- Vacteria ---

void Vacteria::describe(engine::FieldVisitor& v) {
    v.field("speed", speed, FieldKind::Designer);
    v.field("stopDistance", stopDistance, FieldKind::Designer);
    v.field("retraDistance", retraDistance, FieldKind::Designer);
    v.field("target", target, FieldKind::Code);
    v.field("vidaEnemy", vidaEnemy, FieldKind::Designer);
    v.field("AudioSource", AudioSource, FieldKind::Designer);
    v.field("deathSound", deathSound, FieldKind::Designer);
    v.field("life", life, FieldKind::Designer);
    v.field("death", death, FieldKind::Designer);
    v.operation("RandonPoint", &Vacteria::RandonPoint);
    // invoke() in onTriggerEnter asks for this operation by the same string, so the two have to be
    // renamed together.
    v.operation("DestruirEnemy", &Vacteria::DestruirEnemy);
}

void Vacteria::start() {
    showSprite(gameObject(), life);
    if (engine::AudioSource* a = AudioSource.get()) a->setClip(deathSound);
    RandonPoint();
}

// The prefix has to match the one in RandonPoint, or the first waypoint and the later ones would
// come from different sets.
void Vacteria::update() { wander(*this, target, speed, stopDistance, retraDistance, "vactePint", "Vacteria"); }

void Vacteria::RandonPoint() { pickWaypoint(*this, target, "vactePint", "Vacteria"); }

void Vacteria::DestruirEnemy() { world().destroy(gameObject()); }

// The span points into kTags, which is static so that it outlives the call. The literals have to
// agree with the tags:: constants that onTriggerEnter compares.
std::span<const std::string_view> Vacteria::triggerTags() const {
    static constexpr std::string_view kTags[] = {"bala", "player", "Escudo"};
    return kTags;
}

// Bullets take one life each, the shield kills at the first touch whatever vidaEnemy holds, and
// touching the player can end the match but leaves this object in place. With 3 lives the first
// two bullets just play the particles; the third also shows the death sprite and sets the removal.
void Vacteria::onTriggerEnter(engine::GameObject& other) {
    const std::string& tag = other.tag();
    if (tag == tags::bala) {
        // No death latch: every further bullet repeats the death and schedules another removal.
        --vidaEnemy;
        burst(gameObject());
        if (vidaEnemy <= 0) {
            showSprite(gameObject(), death);
            invoke("DestruirEnemy", 1.0f);
        }
    } else if (tag == tags::player) {
        endMatchOnPlayer(*this, "Vacteria");
    } else if (tag == tags::Escudo) {
        if (soundOn(*this)) {
            if (engine::AudioSource* a = AudioSource.get()) a->play();
        }
        showSprite(gameObject(), death);
        burst(gameObject());
        if (GameManager* gm = matchManager("Vacteria")) gm->AnimacionEScudo();
        world().device().vibrate(kVibrateMs);
        invoke("DestruirEnemy", 0.5f);
    }
}

// --- Acaro ---

void Acaro::describe(engine::FieldVisitor& v) {
    v.field("speed", speed, FieldKind::Designer);
    v.field("stopDistance", stopDistance, FieldKind::Designer);
    v.field("retraDistance", retraDistance, FieldKind::Designer);
    v.field("target", target, FieldKind::Code);
    v.field("vidaEnemy", vidaEnemy, FieldKind::Designer);
    v.field("proyctil", proyctil, FieldKind::Designer);
    v.field("timeBtwShot", timeBtwShot, FieldKind::Code);
    v.field("starTimeBtwShot", starTimeBtwShot, FieldKind::Designer);
    v.field("AudioSource", AudioSource, FieldKind::Designer);
    v.field("shotSound", shotSound, FieldKind::Designer);
    v.field("life", life, FieldKind::Designer);
    v.field("death", death, FieldKind::Designer);
    v.field("vidaMuerte", vidaMuerte, FieldKind::Designer);
    v.operation("RandonPoint", &Acaro::RandonPoint);
    v.operation("DestruirEnemy", &Acaro::DestruirEnemy);
}

void Acaro::start() {
    // The picture goes to the renderer that vidaMuerte refers to, not to one looked up on this
    // object as in Vacteria.
    if (engine::SpriteRenderer* sr = vidaMuerte.get()) sr->sprite = life;
    if (engine::AudioSource* a = AudioSource.get()) a->setClip(shotSound);
    RandonPoint();
}

void Acaro::update() {
    // Moves first, so a shot fired in this frame starts from the new position.
    wander(*this, target, speed, stopDistance, retraDistance, "pintE", "Acaro");
    // The frame that finds the countdown run out fires and reloads without spending its own delta.
    if (timeBtwShot <= 0) {
        if (proyctil) {
            world().instantiate(proyctil, gameObject().position(), engine::Quat::identity());
        } else {
            engine::Log::warnOnce("Acaro.proyctil", "Acaro: a mite has no shot template");
        }
        if (soundOn(*this)) {
            if (engine::AudioSource* a = AudioSource.get()) a->play();
        }
        // Counting starts on the next frame, so the gap runs a little past the reload time: with 2
        // and frames of 0.5 s the timer reads 1.5, 1, 0.5, 0, and the fifth frame fires, 2.5 s
        // after the last shot.
        timeBtwShot = starTimeBtwShot;
    } else {
        timeBtwShot -= time().deltaTime;
    }
}

void Acaro::RandonPoint() { pickWaypoint(*this, target, "pintE", "Acaro"); }

void Acaro::DestruirEnemy() { world().destroy(gameObject()); }

std::span<const std::string_view> Acaro::triggerTags() const {
    static constexpr std::string_view kTags[] = {"bala"};
    return kTags;
}

void Acaro::onTriggerEnter(engine::GameObject& other) {
    if (other.tag() != tags::bala) return;
    --vidaEnemy;
    // Unlike in Vacteria, a hit that leaves lives shows nothing; with 3 lives the third bullet is
    // the first to get past this line.
    if (vidaEnemy > 0) return;
    // No death latch: each bullet in the last second counts as one more kill.
    burst(gameObject());
    if (engine::SpriteRenderer* sr = vidaMuerte.get()) sr->sprite = death;
    if (GameManager* gm = matchManager("Acaro")) gm->DowPoint();
    invoke("DestruirEnemy", 1.0f);
}

// --- balaEnemy ---

void balaEnemy::describe(engine::FieldVisitor& v) {
    v.field("speed", speed, FieldKind::Designer);
    v.field("player", player, FieldKind::Code);
    v.field("target", target, FieldKind::Code);
    v.field("AudioSourc", AudioSourc, FieldKind::Designer);
    v.field("colicionSound", colicionSound, FieldKind::Designer);
    v.operation("DestruirBala", &balaEnemy::DestruirBala);
}

void balaEnemy::start() {
    player = {};
    if (engine::GameObject* p = findWithTag(tags::player)) {
        player.id = p->id();
        // A copy of where the player stands now; update() does not look at the player again, so
        // moving away can dodge the shot.
        target = p->position().xy();
    } else {
        // Nothing to aim at: the shot lands where it stands and goes.
        engine::Log::warnOnce("balaEnemy.player", "balaEnemy: no object tagged \"player\" to aim at");
        target = gameObject().position().xy();
    }
    if (auto* ps = gameObject().getComponent<engine::ParticleSystem>()) ps->stop();
    if (engine::AudioSource* a = AudioSourc.get()) a->setClip(colicionSound);
}

void balaEnemy::update() {
    // moveTowards ends exactly on the target when the step reaches it, which lets the comparison
    // below test floats for equality. At 5 units a second and 0.02 s frames a step is 0.1.
    engine::Vec2 p = engine::moveTowards(gameObject().position().xy(), target, speed * time().deltaTime);
    gameObject().setPosition({p.x, p.y, 0});
    // Repeats on every frame it rests on the point; the first removal time stands.
    if (p.x == target.x && p.y == target.y) DestruirBala();
}

void balaEnemy::DestruirBala() {
    burst(gameObject());
    // The delay lets the particles show before the object is gone.
    world().destroy(gameObject(), 0.3f);
}

std::span<const std::string_view> balaEnemy::triggerTags() const {
    static constexpr std::string_view kTags[] = {"bala", "player", "Escudo"};
    return kTags;
}

void balaEnemy::onTriggerEnter(engine::GameObject& other) {
    const std::string& tag = other.tag();
    const bool bullet = tag == tags::bala, hitPlayer = tag == tags::player, shield = tag == tags::Escudo;
    if (!bullet && !hitPlayer && !shield) return;
    // A contact does not stop the shot: it flies on until its removal and may touch something else.
    burst(gameObject());
    if (engine::AudioSource* a = AudioSourc.get()) a->play();
    if (hitPlayer) endMatchOnPlayer(*this, "balaEnemy");
    world().destroy(gameObject(), shield ? 0.2f : 0.3f);
}

// --- SmartEnemy ---

void SmartEnemy::describe(engine::FieldVisitor& v) {
    v.field("speed", speed, FieldKind::Designer);
    v.field("stopDistance", stopDistance, FieldKind::Designer);
    v.field("retraDistance", retraDistance, FieldKind::Designer);
    v.field("player", player, FieldKind::Code);
}

void SmartEnemy::start() {
    player = {};
    if (engine::GameObject* p = findWithTag(tags::player)) {
        player.id = p->id();
    } else {
        engine::Log::warnOnce("SmartEnemy.player", "SmartEnemy: no object tagged \"player\" to follow");
    }
}

void SmartEnemy::update() {
    // Resolved through the reference on each frame; without a player the follower stays where it
    // is.
    engine::GameObject* p = player.get();
    if (!p) return;
    // The follower simply holds inside the band.
    keepDistanceStep(gameObject(), p->position().xy(), stopDistance, retraDistance, speed * time().deltaTime);
}

}  // namespace game
