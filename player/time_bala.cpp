/*
 * Fires the player's gun on a timer while the match runs and applies the pick-ups the capsule
 * touches. awake chooses the bullet template from the stored capsule, start fills the pool with
 * inactive copies of it, and update fires through ShotCura, which takes a copy from the front of
 * objPool; the bullet's own Destruir brings it back through ReturnObjToPool. The powers work by
 * shortening shotBetw, and a delayed call sets it back from the capsule table. awake has to come
 * before start, which copies the template chosen there.
 */
#include "player/time_bala.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/player_data.hpp"
#include "core/shown_texts.hpp"
#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"

namespace game {

namespace {

// Played on moveHand by a bullet shot and by a bomb launch alike, so the animator needs a state of
// exactly this name.
constexpr const char* kShotState = "Standar Ani Players";

// Seconds between shots for one capsule: restore applies when the Maxpower or mana power ends,
// offPower when OffPower is called.
struct CapsuleRow {
    float restore;
    float offPower;
};

// Indexed by capsule 1 to 7. The two columns differ in rows 1, 2, 3 and 5.
constexpr CapsuleRow kCapsules[] = {
    {1.0f, 0.7f}, {0.9f, 0.6f}, {0.8f, 0.5f}, {0.7f, 0.5f}, {0.6f, 0.6f}, {0.5f, 0.5f}, {0.4f, 0.4f},
};

// Guards each use of capsule - 1 as an index into the seven rows.
bool inTable(int capsule) { return capsule >= 1 && capsule <= 7; }

}  // namespace

// Capsule 3 reads row 2 and gives 0.8. The 0 for an unknown capsule is no usable interval, since
// it would let a shot go on every frame; the callers here test inTable first.
float timeBala::restoreInterval(int capsule) { return inTable(capsule) ? kCapsules[capsule - 1].restore : 0.0f; }

// Capsule 1 gives 0.7 here, against 1.0 from restoreInterval.
float timeBala::offPowerInterval(int capsule) { return inTable(capsule) ? kCapsules[capsule - 1].offPower : 0.0f; }

void timeBala::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("timeToShot", timeToShot, FieldKind::Code);
    v.field("shotBetw", shotBetw, FieldKind::Designer);
    v.field("balaIniPoint", balaIniPoint, FieldKind::Designer);
    v.field("boomba", boomba, FieldKind::Designer);
    v.field("balaCap1", balaCap1, FieldKind::Designer);
    v.field("balaCap2", balaCap2, FieldKind::Designer);
    v.field("balaCap3", balaCap3, FieldKind::Designer);
    v.field("balaCap4", balaCap4, FieldKind::Designer);
    v.field("balaCap5", balaCap5, FieldKind::Designer);
    v.field("spada", spada, FieldKind::Designer);
    v.field("sfera", sfera, FieldKind::Designer);
    v.field("shoterBala", shoterBala, FieldKind::Code);
    v.field("moveHand", moveHand, FieldKind::Designer);
    v.field("ouput", ouput, FieldKind::Designer);
    v.field("capsuleGo", capsuleGo, FieldKind::Designer);
    v.field("selectedCap", selectedCap, FieldKind::Code);
    v.field("monedas", monedas, FieldKind::Designer);
    v.field("monedastxt", monedastxt, FieldKind::Designer);
    v.field("ouputMoney", ouputMoney, FieldKind::Designer);
    v.field("GetMoneySound", GetMoneySound, FieldKind::Designer);
    v.field("escudo", escudo, FieldKind::Designer);
    v.field("pooSize", pooSize, FieldKind::Designer);
    // The visitors know lists, not queues: the pool is shown (and could be set) as a list, front first.
    std::vector<engine::ObjectRef> pool(objPool.begin(), objPool.end());
    v.field("objPool", pool, FieldKind::Code);
    // The queue is rebuilt from the list even when the visitor only reads, so that anything it
    // wrote takes effect; the order stays the same.
    objPool.clear();
    for (const engine::ObjectRef& r : pool) objPool.push_back(r);
    v.field("metraSound", metraSound, FieldKind::Designer);
    v.field("AudioSource", AudioSource, FieldKind::Designer);
    v.field("atomicSound", atomicSound, FieldKind::Designer);

    // The delayed calls below use the names OffMaxPower, offManaPower and OffEscudo as strings, so
    // a rename has to be made in both places.
    v.operation("ShotCura", &timeBala::ShotCura);
    v.operation("OffMaxPower", &timeBala::OffMaxPower);
    v.operation("offManaPower", &timeBala::offManaPower);
    v.operation("OffPower", &timeBala::OffPower);
    v.operation("OffEscudo", &timeBala::OffEscudo);
    v.operation("GenerarBoomba", &timeBala::GenerarBoomba);
    v.operation("ManaPower", &timeBala::ManaPower);
}

void timeBala::awake() {
    world().unloadUnusedAssets();
    if (engine::GameObject* shield = escudo.get()) shield->setActive(false);
    else engine::Log::warnOnce("timeBala:escudo", "timeBala on \"" + gameObject().name() + "\": no shield object set");
    // Only the bullet follows from the capsule here. shotBetw keeps the scene's value until a
    // power changes it.
    selectedCap = store().getInt(keys::ShowCapsule);
    // A damaged or hand-edited store must not leave a capsule that fires nothing all match long.
    if (!inTable(selectedCap)) {
        engine::Log::warn("the selected capsule " + std::to_string(selectedCap) +
                          " is not one of 1 to 7; the capsule fires as capsule 1");
        selectedCap = 1;
    }
    // The position in this list is the capsule's number less one, in the same order as the
    // pictures in comproCapsula; the two must change together.
    const engine::TemplateRef* rows[] = {&balaCap1, &balaCap2, &balaCap3, &balaCap4, &balaCap5, &spada, &sfera};
    shoterBala = *rows[selectedCap - 1];
    // Set once for the whole match: ShotCura and GenerarBoomba only play this source.
    if (engine::AudioSource* s = ouput.get()) s->setClip(capsuleGo);
}

// monedastxt is the one text this component writes, so it is the only one offered, with
// kWidestCount as its widest content.
void timeBala::possibleTexts(const engine::TextSink& sink) const { offerText(sink, monedastxt, kWidestCount); }

void timeBala::start() {
    objPool.clear();
    // Every copy comes back to the pool: room for all of them now means no allocation in play.
    objPool.reserve(size_t(std::max<int32_t>(pooSize, 0)));
    // Without a bullet template there is nothing to copy; the shot reports it.
    if (!shoterBala) return;
    // A pooSize of zero or less makes no copies, and each shot then ends at the empty-pool
    // warning.
    for (int32_t i = 0; i < pooSize; ++i) {
        engine::GameObject* copy = world().instantiate(shoterBala);
        // A copy that cannot be made ends the filling; the gun goes on with those already in the
        // pool.
        if (!copy) break;
        objPool.push_back(engine::ObjectRef{copy->id()});
        // Copies wait inactive until GenerarBalaPool wakes them.
        copy->setActive(false);
    }
}

void timeBala::update() {
    GameManager* manager = matchManager("timeBala");
    if (!manager) return;
    if (!manager->gameStated) return;
    // With a shot due at 10.0 and shotBetw 0.5, a frame at 10.02 fires and makes the next one due
    // at 10.52. The timer moves on even when ShotCura had nothing to fire.
    if (time().time < timeToShot) return;
    ShotCura();
    // Counted from the shot itself, so a late frame delays every later shot.
    timeToShot = float(time().time + shotBetw);
}

void timeBala::ShotCura() {
    // A shot with nothing to fire is skipped whole: no sound and no animation for a bullet that
    // never leaves.
    if (!shoterBala) {
        engine::Log::warnOnce("timeBala:no-template", "no bullet to fire: capsule " + std::to_string(selectedCap) +
                                                          " has no bullet template");
        return;
    }
    engine::GameObject* muzzle = balaIniPoint.get();
    if (!muzzle) {
        engine::Log::warnOnce("timeBala:muzzle", "no bullet to fire: no muzzle (balaIniPoint) set");
        return;
    }
    engine::Vec3 at = muzzle->position();
    // Only x and y of the muzzle are passed on; the bullet is placed at depth 0.
    if (!GenerarBalaPool(at.xy(), muzzle->rotation())) {
        engine::Log::warnOnce("timeBala:empty-pool", "no bullet to fire: the pool is empty");
        return;
    }
    if (soundOn(*this))
        if (engine::AudioSource* s = ouput.get()) s->play();
    if (engine::Animator* hand = moveHand.get()) hand->play(kShotState, -1, 0);
}

// Takes copies from the front while returned ones join at the back, so the copy that has waited
// longest is fired first. Gives null once no living copy is left; it never makes a new one.
engine::GameObject* timeBala::GenerarBalaPool(engine::Vec2 p, engine::Quat r) {
    while (!objPool.empty()) {
        engine::GameObject* b = objPool.front().get();
        objPool.pop_front();
        // A copy destroyed behind the pool's back is dropped rather than fired.
        if (!b) continue;
        b->setActive(true);
        b->setPositionAndRotation({p.x, p.y, 0}, r);
        // Sent last, when the copy is active and in place: bala answers by setting its speed and
        // starting the timer for its return.
        b->sendMessage("Reiniciar");
        return b;
    }
    return nullptr;
}

// The object is switched off before it is queued, so what waits in the pool is neither drawn nor
// moving.
void timeBala::ReturnObjToPool(engine::GameObject& go) {
    go.setActive(false);
    objPool.push_back(engine::ObjectRef{go.id()});
}

// Called by name 4.5 seconds after a Maxpower pick-up. Capsule 2 goes back to 0.9 seconds,
// whatever shotBetw was before the power.
void timeBala::OffMaxPower() {
    if (inTable(selectedCap)) shotBetw = restoreInterval(selectedCap);
}

// The end of ManaPower, 5 seconds after it; it uses the same column as OffMaxPower.
void timeBala::offManaPower() {
    if (inTable(selectedCap)) shotBetw = restoreInterval(selectedCap);
}

// Uses the other column: capsule 3 gets 0.5 here, where OffMaxPower gives it 0.8.
void timeBala::OffPower() {
    if (inTable(selectedCap)) shotBetw = offPowerInterval(selectedCap);
}

void timeBala::OffEscudo() {
    if (engine::GameObject* shield = escudo.get()) shield->setActive(false);
}

// One tag for each kind of pick-up that onTriggerEnter handles; a new kind needs an entry here and
// a branch there.
std::span<const std::string_view> timeBala::triggerTags() const {
    static constexpr std::string_view kTags[] = {"powerUp", "Escudo", "Maxpower", "atomic"};
    return kTags;
}

void timeBala::onTriggerEnter(engine::GameObject& other) {
    const std::string tag = other.tag();
    // Destruction waits for the end of the frame, so the later tests still see the pick-up.
    if (tag == tags::powerUp) {
        if (engine::AudioSource* s = ouputMoney.get()) s->setClip(GetMoneySound);
        world().destroy(other);
        if (soundOn(*this))
            if (engine::AudioSource* s = ouputMoney.get()) s->play();
        // A saturating sum stops at the largest value instead of wrapping round to a negative
        // count.
        monedas = saturatingAdd(monedas, 1);
        if (engine::Text* t = monedastxt.get()) t->setText(std::to_string(monedas));
    } else if (tag == tags::Escudo) {
        world().destroy(other);
        if (engine::GameObject* shield = escudo.get()) shield->setActive(true);
        // The shield set active above is switched off again after 4 seconds.
        invoke("OffEscudo", 4);
    }
    if (tag == tags::Maxpower) {
        // The clips of Maxpower and atomic go on AudioSource; put on ouput, they would replace the
        // shot sound that awake set there.
        if (engine::AudioSource* s = AudioSource.get()) s->setClip(metraSound);
        world().destroy(other);
        if (soundOn(*this))
            if (engine::AudioSource* s = AudioSource.get()) s->play();
        // Capsule 1 goes from its table interval of 1.0 to 0.2, five times as fast; capsule 7, at
        // 0.4, only doubles. timeToShot already holds the next due time, so the new interval
        // counts from the shot after that.
        if (inTable(selectedCap)) shotBetw = 0.2f;
        invoke("OffMaxPower", 4.5f);
    }
    if (tag == tags::atomic) {
        if (engine::AudioSource* s = AudioSource.get()) s->setClip(atomicSound);
        if (soundOn(*this))
            if (engine::AudioSource* s = AudioSource.get()) s->play();
        world().destroy(other);
        // The bomb leaves at once, even between two shots, and does not move timeToShot.
        GenerarBoomba();
    }
}

// The bomb is a fresh copy on each call and takes nothing from the bullet pool.
void timeBala::GenerarBoomba() {
    engine::GameObject* muzzle = balaIniPoint.get();
    if (muzzle && boomba) {
        // Unlike a bullet, the bomb keeps the muzzle's depth.
        world().instantiate(boomba, muzzle->position(), muzzle->rotation());
    } else {
        engine::Log::warnOnce("timeBala:boomba", "timeBala: no bomb template or no muzzle; no bomb launched");
    }
    if (soundOn(*this))
        if (engine::AudioSource* s = ouput.get()) s->play();
    if (engine::Animator* hand = moveHand.get()) hand->play(kShotState, -1, 0);
}

// Called by ManaBar on each of its three weapons at the moment the bar fills.
void timeBala::ManaPower() {
    if (soundOn(*this))
        if (engine::AudioSource* s = ouputMoney.get()) s->play();
    // At 0.1 seconds a shot and the default bullet life of 1.5 seconds, about 15 bullets can be
    // out at once; a smaller pooSize can run dry, and those shots are skipped.
    if (inTable(selectedCap)) shotBetw = 0.1f;
    invoke("offManaPower", 5);
}

}  // namespace game
