/*
 * Drives the bullet and the bomb by their body's vertical speed and ends each short-lived object
 * in its own way. A bullet is reused: timeBala sends it Reiniciar when it leaves the pool, and a
 * delayed Destruir hands it back. A bomb is made for one launch; a contact slows time, vibrates,
 * sounds, leaves a shock wave and removes it. delayDestroy and GiroAura work alone on their own
 * objects.
 */
#include "player/projectiles.hpp"

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "match/time_effects.hpp"
#include "player/time_bala.hpp"

namespace game {

// --- bala ---

void bala::describe(engine::FieldVisitor& v) {
    v.field("balaobj", balaobj, engine::FieldKind::Code);
    v.field("velocity", velocity, engine::FieldKind::Designer);
    v.field("balaLifeTime", balaLifeTime, engine::FieldKind::Designer);
    v.operation("Reiniciar", &bala::Reiniciar);
    v.operation("Destruir", &bala::Destruir);
}

// The reference takes this object's own id, so the body it finds is the one beside this component.
void bala::awake() { balaobj.id = gameObject().id(); }

// Speed and timer are set here rather than in a start, because a pooled bullet is fired many
// times.
void bala::Reiniciar() {
    if (engine::Rigidbody2D* body = balaobj.get()) {
        // Only the vertical speed is the bullet's; whatever sideways speed it has stays.
        engine::Vec2 v = body->velocity();
        body->setVelocity({v.x, velocity});
    } else {
        engine::Log::warnOnce("bala:body", "bala on \"" + gameObject().name() + "\": no Rigidbody2D");
    }
    // The call goes by name, which has to match the operation in describe. At the default 12 units
    // a second, 1.5 seconds carry an unhindered bullet 18 units.
    invoke("Destruir", balaLifeTime);
}

void bala::Destruir() {
    timeBala* weapon = playerWeapon(*this);
    if (!weapon) return;
    weapon->ReturnObjToPool(gameObject());
}

// --- boom ---

void boom::describe(engine::FieldVisitor& v) {
    v.field("balaobj", balaobj, engine::FieldKind::Code);
    v.field("ouptAudio", ouptAudio, engine::FieldKind::Designer);
    v.field("sonidoExplo", sonidoExplo, engine::FieldKind::Designer);
    v.field("velocity", velocity, engine::FieldKind::Designer);
    v.field("onda", onda, engine::FieldKind::Designer);
    v.operation("Destruir", &boom::Destruir);
}

void boom::awake() { balaobj.id = gameObject().id(); }

void boom::start() {
    if (engine::Rigidbody2D* body = balaobj.get()) {
        engine::Vec2 v = body->velocity();
        // Set once: a bomb is not pooled, so it needs no counterpart to Reiniciar.
        body->setVelocity({v.x, velocity});
    } else {
        engine::Log::warnOnce("boom:body", "boom on \"" + gameObject().name() + "\": no Rigidbody2D");
    }
    if (engine::AudioSource* s = ouptAudio.get()) s->setClip(sonidoExplo);
}

std::span<const std::string_view> boom::triggerTags() const {
    static constexpr std::string_view kTags[] = {"virus", "techo"};
    return kTags;
}

void boom::onTriggerEnter(engine::GameObject& other) {
    // The same two kinds of object as in triggerTags; a new target has to be added in both places.
    if (other.tag() != tags::virus && other.tag() != tags::techo) return;
    engine::GameObject* holder = find(objects::SlowMotion);
    // A missing slowMotion costs only the slowdown: the explosion goes on after the warning.
    if (slowMotion* slow = holder ? holder->getComponent<slowMotion>() : nullptr) slow->DoSlowMotion();
    else engine::Log::warnOnce("boom:slow", "boom: no slowMotion on \"SlowMotion\"");
    world().device().vibrate(53);
    // The explosion is heard whatever the sound setting.
    if (engine::AudioSource* s = ouptAudio.get()) s->play();
    // The bomb stays for another second after this, which gives a sound source on the bomb time to
    // be heard.
    Destruir();
}

void boom::Destruir() {
    if (onda) {
        // The wave takes its template's own rotation, not the bomb's.
        const engine::Vec3& e = onda.tpl->root.rotationEuler;
        world().instantiate(onda, gameObject().position(), engine::Quat::euler(e.x, e.y, e.z));
    } else {
        engine::Log::warnOnce("boom:onda", "boom: no shock-wave template (onda) set");
    }
    // Not disarmed in the meantime: every further contact explodes again, and the first of these
    // removals is the one that counts.
    world().destroy(gameObject(), 1.0f);
}

// --- delayDestroy ---

void delayDestroy::describe(engine::FieldVisitor& v) { v.field("lifeTime", lifeTime, engine::FieldKind::Designer); }

// lifeTime is read once, here; changing it later does not move the removal.
void delayDestroy::start() { world().destroy(gameObject(), lifeTime); }

// --- GiroAura ---

void GiroAura::describe(engine::FieldVisitor& v) { v.field("velocidad", velocidad, engine::FieldKind::Designer); }

// At velocidad 2 a 0.02 s frame turns the object by -1.8 degrees; a negative value turns it the
// other way.
void GiroAura::update() { gameObject().rotateZ(-45.0f * time().deltaTime * float(velocidad)); }

}  // namespace game
