/*
 * Drives a match from its delayed start to the results panel. start() schedules IniciarJuego,
 * which sets gameStated and inigame; OverGame clears gameStated alone, and update() takes inigame
 * without gameStated as the over state. While the match runs, DowPoint counts a kill, asks the
 * spawner for another virus and climbs the achievement ladder. In the over state update() counts
 * up to the score and then has EfectPoint file it. Records, coins and achievement flags live in
 * the store and outlast the scene; the phase and the score are plain fields.
 */
#include "match/game_manager.hpp"

#include <iterator>
#include <string>

#include "core/achievement_names.hpp"
#include "core/language.hpp"
#include "core/player_data.hpp"
#include "core/shown_texts.hpp"
#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "match/spawvirus.hpp"
#include "match/time_effects.hpp"
#include "player/time_bala.hpp"

namespace game {

namespace {

// An unset designer reference skips its step; the designer hears about it once.
template <class Ref>
auto need(const Ref& ref, const char* field) {
    auto* p = ref.get();
    // The field name is part of the key, so each unset field gets a warning of its own. The caller
    // receives null and has to test it.
    if (!p) engine::Log::warnOnce(std::string("GameManager.") + field, std::string("GameManager: ") + field + " is not set");
    return p;
}

void setShown(const engine::ObjectRef& ref, const char* field, bool shown) {
    if (engine::GameObject* o = need(ref, field)) o->setActive(shown);
}

void playAnim(const engine::ComponentRef<engine::Animation>& ref, const char* field) {
    if (engine::Animation* a = need(ref, field)) a->play();
}

void playSound(const engine::ComponentRef<engine::AudioSource>& ref, const char* field) {
    if (engine::AudioSource* s = need(ref, field)) s->play();
}

void playParticles(const engine::ComponentRef<engine::ParticleSystem>& ref, const char* field) {
    if (engine::ParticleSystem* p = need(ref, field)) p->play();
}

void stopParticles(const engine::ComponentRef<engine::ParticleSystem>& ref, const char* field) {
    if (engine::ParticleSystem* p = need(ref, field)) p->stop();
}

void assignClip(const engine::ComponentRef<engine::AudioSource>& ref, const char* field, engine::ClipRef clip) {
    if (engine::AudioSource* s = need(ref, field)) s->setClip(clip);
}

void showNumber(const engine::ComponentRef<engine::Text>& ref, const char* field, int32_t n) {
    if (engine::Text* t = need(ref, field)) t->setText(std::to_string(n));
}

// The achievement ladder, climbed in this order. A step is only looked at once every step before
// it is unlocked.
struct LadderStep {
    const AchievementName& achievement;  // its store flag and its name in the eleven languages
    bool lifetime;                       // the condition reads the lifetime kills, not this match's
    // Inclusive: a count equal to the threshold unlocks the step, so 120 means the 120th kill.
    int32_t threshold;
    // Shown as it stands in logroCont; unlike the name, it does not go through pick().
    const char* points;
};

// The order decides who can unlock what: a player with 10,000 lifetime kills still gets the last
// step only after the 400-kill step is set.
constexpr LadderStep kLadder[] = {
    {kAchievementNames[0], false, 120, "120 puntos"},
    {kAchievementNames[1], false, 200, "200 puntos"},
    {kAchievementNames[2], false, 250, "250 puntos"},
    {kAchievementNames[3], false, 400, "400 puntos"},
    {kAchievementNames[4], true, 10000, "10.000"},
};
static_assert(std::size(kLadder) == std::size(kAchievementNames), "a ladder step for every achievement");
// The ladder takes its names by position. Reordering the name table would give a threshold another
// achievement's flag and name, so that stops the build here.
static_assert(kAchievementNames[0].flag == keys::Principiante && kAchievementNames[1].flag == keys::Guerrero &&
                  kAchievementNames[2].flag == keys::Profesional && kAchievementNames[3].flag == keys::Leyenda &&
                  kAchievementNames[4].flag == keys::Asesino,
              "the achievements' table names the store's flags");

}  // namespace

// Must stay in step with what showNumber and DowPoint write: a label that gains a new text needs
// it offered here too.
void GameManager::possibleTexts(const engine::TextSink& sink) const {
    for (const auto* ref : {&puntos, &puntosDeath, &totalMoney}) offerText(sink, *ref, kWidestCount);
    for (const LadderStep& step : kLadder) {
        offerText(sink, logroName, pick(step.achievement.name, currentGameLanguage()));
        offerText(sink, logroCont, step.points);
    }
}

// The Code fields are run state that this class's methods write. spoVelo is the mixed case: the
// designer sets where it begins and DowPoint raises it during the match.
void GameManager::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("oupCountSOund", oupCountSOund, FieldKind::Designer);
    v.field("countCLit", countCLit, FieldKind::Designer);
    v.field("swichCound", swichCound, FieldKind::Code);
    v.field("OuputFinish", OuputFinish, FieldKind::Designer);
    v.field("finishiSound", finishiSound, FieldKind::Designer);
    v.field("OuputRisa", OuputRisa, FieldKind::Designer);
    v.field("upRisaClip", upRisaClip, FieldKind::Designer);
    v.field("countParticule", countParticule, FieldKind::Designer);
    v.field("recordParticule", recordParticule, FieldKind::Designer);
    v.field("ouptLogroSound", ouptLogroSound, FieldKind::Designer);
    v.field("logroSound", logroSound, FieldKind::Designer);
    v.field("door", door, FieldKind::Code);
    v.field("comproMusi", comproMusi, FieldKind::Designer);
    v.field("startPrimero", startPrimero, FieldKind::Designer);
    v.field("startSegundo", startSegundo, FieldKind::Designer);
    v.field("starTercero", starTercero, FieldKind::Designer);
    v.field("totalMoney", totalMoney, FieldKind::Designer);
    v.field("logroAni", logroAni, FieldKind::Designer);
    v.field("colisionEscudo1", colisionEscudo1, FieldKind::Designer);
    v.field("colisionEscudo2", colisionEscudo2, FieldKind::Designer);
    v.field("colisionEscudo3", colisionEscudo3, FieldKind::Designer);
    v.field("logroMessg", logroMessg, FieldKind::Designer);
    v.field("recordAni", recordAni, FieldKind::Designer);
    v.field("recordImage", recordImage, FieldKind::Designer);
    v.field("virusMuertos", virusMuertos, FieldKind::Code);
    v.field("Record1", Record1, FieldKind::Code);
    v.field("Record2", Record2, FieldKind::Code);
    v.field("Record3", Record3, FieldKind::Code);
    v.field("puntos", puntos, FieldKind::Designer);
    v.field("textAnimation", textAnimation, FieldKind::Designer);
    v.field("spoVelo", spoVelo, FieldKind::Designer);
    v.field("gameStated", gameStated, FieldKind::Code);
    v.field("overPanel", overPanel, FieldKind::Designer);
    v.field("inigame", inigame, FieldKind::Code);
    v.field("timer", timer, FieldKind::Code);
    v.field("a", a, FieldKind::Code);
    v.field("puntosDeath", puntosDeath, FieldKind::Designer);
    v.field("oro", oro, FieldKind::Designer);
    v.field("plata", plata, FieldKind::Designer);
    v.field("bronce", bronce, FieldKind::Designer);
    v.field("OutpSound", OutpSound, FieldKind::Designer);
    v.field("soundRecor", soundRecor, FieldKind::Designer);
    v.field("logroName", logroName, FieldKind::Designer);
    v.field("logroCont", logroCont, FieldKind::Designer);
    v.field("overSound", overSound, FieldKind::Designer);
    v.field("SichOversound", SichOversound, FieldKind::Code);

    // start() passes this name to invoke() as a string, so the two spellings have to change
    // together.
    v.operation("IniciarJuego", &GameManager::IniciarJuego);
    v.operation("DowPoint", &GameManager::DowPoint);
    v.operation("SumarMonedasTotales", &GameManager::SumarMonedasTotales);
    v.operation("AnimacionEScudo", &GameManager::AnimacionEScudo);
    v.operation("OverGame", &GameManager::OverGame);
    v.operation("JugarOtra", &GameManager::JugarOtra);
    v.operation("ReiniciarGame", &GameManager::ReiniciarGame);
    v.operation("SalirMenu", &GameManager::SalirMenu);
    v.operation("SalirMenuPausa", &GameManager::SalirMenuPausa);
    v.operation("EfectPoint", &GameManager::EfectPoint);
    v.operation("SonidoCound", &GameManager::SonidoCound);
    v.operation("OverSound", &GameManager::OverSound);
}

// Both effects are played later, countParticule by EfectPoint and recordParticule by DowPoint;
// stopping them here keeps them quiet until then.
void GameManager::awake() {
    stopParticles(countParticule, "countParticule");
    stopParticles(recordParticule, "recordParticule");
}

void GameManager::start() {
    setShown(logroMessg, "logroMessg", false);
    // Until this fires gameStated and inigame are both false, so update() returns at once and
    // Spawvirus::GenerarVirus places nothing.
    invoke("IniciarJuego", 3.8f);
    setShown(recordImage, "recordImage", false);
    setShown(overPanel, "overPanel", false);
    // Only the first clip of a shared source: OverSound and playRecordSound each assign their own
    // again just before playing.
    assignClip(OutpSound, "OutpSound", soundRecor);
    assignClip(OuputRisa, "OuputRisa", upRisaClip);
    showNumber(totalMoney, "totalMoney", store().getInt(keys::monedas));
    assignClip(ouptLogroSound, "ouptLogroSound", logroSound);
    assignClip(OuputFinish, "OuputFinish", finishiSound);
    assignClip(oupCountSOund, "oupCountSOund", countCLit);
}

// Nothing in this class sets inigame back to false, so from here on a cleared gameStated means
// "over" and no longer "waiting".
void GameManager::IniciarJuego() {
    gameStated = true;
    inigame = true;
}

// The game-over presentation: every frame of the over state.
void GameManager::update() {
    if (gameStated || !inigame) return;
    setShown(overPanel, "overPanel", true);
    // The count-up follows game time, so slow motion or a pause slows or holds it.
    timer += time().deltaTime * 30;
    // The timer gains 30 per second of game time and the fraction is cut off, so a score of 90 is
    // reached after about 3 seconds.
    a = int32_t(timer);
    // A long frame can jump past the score, say from 89 to 92 with 90 kills; ">=" still catches
    // it, and EfectPoint writes the exact score to the label. EfectPoint also sets door, which
    // keeps this branch from filing the score again.
    if (a >= virusMuertos && !door) {
        EfectPoint();
        playSound(OuputFinish, "OuputFinish");
        playAnim(recordAni, "recordAni");
        if (engine::AudioSource* s = need(oupCountSOund, "oupCountSOund")) s->stop();
    } else if (a <= virusMuertos) {
        showNumber(puntosDeath, "puntosDeath", a);
        // SonidoCound sets swichCound, so the counting sound is started once and not restarted on
        // each frame.
        if (!swichCound) SonidoCound();
    }
    // The flag begins true, so the end sounds belong to the first frame of the over state. It is
    // cleared even when OverSound stays silent, so turning the sound on later does not bring them
    // back.
    if (SichOversound) {
        OverSound();
        SichOversound = false;
    }
}

void GameManager::SonidoCound() {
    swichCound = true;
    playSound(oupCountSOund, "oupCountSOund");
}

// OutpSound needs its clip assigned here because the record sound uses the same source; OuputRisa
// keeps the clip that start() gave it.
void GameManager::OverSound() {
    if (!soundOn(*this)) return;
    assignClip(OutpSound, "OutpSound", overSound);
    playSound(OutpSound, "OutpSound");
    playSound(OuputRisa, "OuputRisa");
}

namespace {

// OverSound leaves its own clip on OutpSound, so the record clip has to be put back before
// playing.
void playRecordSound(GameManager& gm) {
    if (!soundOn(gm)) return;
    assignClip(gm.OutpSound, "OutpSound", gm.soundRecor);
    playSound(gm.OutpSound, "OutpSound");
}

// "New Record" is the badge itself or a descendant of it, so it can only be found once the badge shows.
void setMedal(GameManager& gm, engine::SpriteRef medal) {
    engine::GameObject* o = gm.find(objects::NewRecord);
    engine::Image* img = o ? o->getComponent<engine::Image>() : nullptr;
    // Covers both a missing object and an object without an image. Only the medal picture is lost:
    // the callers go on and the score is still stored.
    if (!img) {
        engine::Log::warnOnce("GameManager.New Record", "GameManager: no active \"New Record\" with an image");
        return;
    }
    img->setSprite(medal);
}

}  // namespace

// Files the final score in a table that runs from highest to lowest: Record, Record2, Record3. The
// places are read from the store first, and the new values are built from those copies, so moving
// a score down never reads a place already overwritten.
void GameManager::EfectPoint() {
    const int32_t s = virusMuertos;
    engine::Store& st = store();
    door = true;
    Record1 = st.getInt(keys::Record);
    Record2 = st.getInt(keys::Record2);
    Record3 = st.getInt(keys::Record3);
    showNumber(puntosDeath, "puntosDeath", s);
    // Ties take no place: a score equal to a stored place leaves the table as it is.
    if (s > Record1) {
        setShown(recordImage, "recordImage", true);
        // One commit for the three places: a table cut short would hold one score twice.
        st.setValues({{keys::Record2, Record1}, {keys::Record3, Record2}, {keys::Record, s}});
        setMedal(*this, oro);
        // With 50, 40, 30 stored, a score of 60 has just made the table 60, 50, 40; the old 30
        // drops out.
        Record1 = st.getInt(keys::Record);
        playRecordSound(*this);
        setShown(startPrimero, "startPrimero", true);
    } else if (s != Record1 && s > Record2) {
        setShown(recordImage, "recordImage", true);
        setMedal(*this, plata);
        // First place stays: with 50, 40, 30 a score of 45 gives 50, 45, 40.
        st.setValues({{keys::Record3, Record2}, {keys::Record2, s}});
        Record2 = st.getInt(keys::Record2);
        playRecordSound(*this);
        setShown(startSegundo, "startSegundo", true);
    } else if (s > Record3 && s != Record2 && s != Record1) {
        // The two inequality tests keep ties out: with 50, 40, 30 a score of 40 beats the third
        // place but equals the second, so it takes the last branch instead.
        setShown(recordImage, "recordImage", true);
        setMedal(*this, bronce);
        // Nothing moves down from third place, so one value is enough: with 50, 40, 30 a score of
        // 35 gives 50, 40, 35.
        st.setInt(keys::Record3, s);
        playRecordSound(*this);
        setShown(starTercero, "starTercero", true);
    } else {
        playParticles(countParticule, "countParticule");
    }
    // SumarMonedasTotales changes the stored coins without touching this label, so it is read
    // again here.
    showNumber(totalMoney, "totalMoney", st.getInt(keys::monedas));
}

// Adds the weapon's coins to the stored total and does not reset the weapon's own count, so a
// second call with the same count adds it again. Without a weapon nothing is banked.
void GameManager::SumarMonedasTotales() {
    timeBala* weapon = playerWeapon(*this);
    if (!weapon) return;
    addToCounter(store(), keys::monedas, weapon->monedas);
}

// The stored index is the one selectPlayer::Seleccionar writes, 0 to 2; another value plays
// nothing.
void GameManager::AnimacionEScudo() {
    switch (store().getInt(keys::SlecPlayer)) {
        case 0: playAnim(colisionEscudo1, "colisionEscudo1"); break;
        case 1: playAnim(colisionEscudo2, "colisionEscudo2"); break;
        case 2: playAnim(colisionEscudo3, "colisionEscudo3"); break;
        default: break;
    }
}

// The panel and the count-up follow from update(). Called before IniciarJuego has run, this
// changes nothing, since gameStated is still false.
void GameManager::OverGame() { gameStated = false; }

// Reloads whichever scene is active, so no level name has to be kept here. Records and coins are
// in the store and survive the reload.
void GameManager::JugarOtra() { world().loadScene(world().activeSceneName()); }

void GameManager::ReiniciarGame() { world().loadScene(world().activeSceneName()); }

void GameManager::SalirMenu() { world().loadScene(0); }

// Leaving from a pause needs the toggle because the scale is then 0; SalirMenu leaves the scale
// alone.
void GameManager::SalirMenuPausa() {
    // The menu sets the time scale to 1 when it starts, whatever this leaves behind.
    toggleTimeScale();
    world().loadScene(0);
}

// Each call is one kill. It does not look at gameStated: a kill landing after the match ended counts.
void GameManager::DowPoint() {
    engine::Store& st = store();
    // The kill is counted before anything else, because the score label, the spawner's 200-kill
    // rule and the ladder below all read this value.
    virusMuertos = saturatingAdd(virusMuertos, 1);
    if (MusiEfect* m = need(comproMusi, "comproMusi")) m->BackgroundMusiSistem();
    // Added before the ladder runs, so the 10,000th lifetime kill already satisfies the lifetime
    // step.
    addToCounter(st, keys::virusDth, 1);
    showNumber(puntos, "puntos", virusMuertos);
    playAnim(textAnimation, "textAnimation");
    // The test comes before the addition, so the value ends slightly above 4: starting from 0, it
    // stops after about 134 kills near 4.02.
    if (spoVelo <= 4.0f) spoVelo += 0.03f;

    // GenerarVirus makes its own checks on the match and on the number of viruses, so a kill that
    // lands after OverGame brings no new virus.
    engine::GameObject* spawner = find(objects::SpanwVirus);
    Spawvirus* sp = spawner ? spawner->getComponent<Spawvirus>() : nullptr;
    if (sp)
        sp->GenerarVirus();
    else
        engine::Log::warnOnce("GameManager.Spanw Virus", "GameManager: no \"Spanw Virus\" with a Spawvirus");

    // The first locked step decides and both outcomes return, so one kill unlocks at most one
    // step. If kill 400 unlocks the fourth step and the lifetime count is already past 10,000, the
    // fifth follows on kill 401.
    for (const LadderStep& step : kLadder) {
        if (st.getInt(step.achievement.flag) != 0) continue;
        const int32_t count = step.lifetime ? st.getInt(keys::virusDth) : virusMuertos;
        // Returning, not continuing, is what keeps the order: otherwise the lifetime step could
        // unlock while an earlier one is still locked.
        if (count < step.threshold) return;
        // The flag and the count in one commit, so that "logro" always counts the flags set.
        st.setValues({{step.achievement.flag, 1}, {keys::logro, saturatingAdd(st.getInt(keys::logro), 1)}});
        // Nothing in this class hides the message again, so for a second unlock in the same match
        // it is the sound, particles and animation below that mark the event.
        setShown(logroMessg, "logroMessg", true);
        playSound(ouptLogroSound, "ouptLogroSound");
        playParticles(recordParticule, "recordParticule");
        playAnim(logroAni, "logroAni");
        if (engine::Text* t = need(logroName, "logroName")) t->setText(std::string(pick(step.achievement.name, currentGameLanguage())));
        if (engine::Text* t = need(logroCont, "logroCont")) t->setText(step.points);
        return;
    }
}

}  // namespace game
