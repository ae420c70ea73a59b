/*
 * Holds four separate components that surround the game itself. The achievements screen turns
 * stored flags and counts into pictures and localized texts once, at its start. The daily bonus
 * compares a stored date text with the current one, offers a panel when they differ, and after a
 * claim asks the menu to reread its coins. Sharing puts its work off to the end of the frame, then
 * captures, writes and shares a picture. The reminder prepares its texts at start and schedules or
 * cancels a notification as the application pauses and resumes.
 */
#include "menu/meta.hpp"

#include <array>
#include <string>

#include "core/language.hpp"
#include "core/player_data.hpp"
#include "core/shown_texts.hpp"
#include "core/vocabulary.hpp"
#include "engine/device.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "menu/menu.hpp"

namespace game {

using engine::FieldKind;

// ---------------------------------------------------------------------------------------------
// Achievements screen

namespace {

// Ties a flag in the store to the names of the two scene objects whose pictures show whether it is
// earned.
struct Achievement {
    std::string_view flag;
    const char* crown;
    const char* trophy;
};

// The size of this table bounds the headers offered in possibleTexts(), but the "/5)" is written
// out there and in TituloSHow(). Adding an entry means changing those texts too.
constexpr std::array<Achievement, 5> kAchievements = {{
    {keys::Principiante, "Corona princi", "Trofeo princi"},
    {keys::Guerrero, "Corona gue", "Trofeo gue"},
    {keys::Profesional, "Corona pro", "Trofeo pro"},
    {keys::Leyenda, "Corona leye", "Trofeo leye"},
    {keys::Asesino, "Corona ase", "Trofeo ase"},
}};

// The four localized tables keep one column order: Spanish, English, Portuguese, French, Italian,
// German, Japanese, Indonesian, Korean, Chinese, Russian. pick() is given only the language, so a
// column out of place would show the wrong one.
constexpr LocalizedText kAssassinDone = {
    "Mata 10.000 enemigos",         "Kill 10.000 enemigos",     "mate-os 10.000 enemigos",
    "les tuer 10.000 enemigos",     "uccidili 10.000 enemigos", "töte sie 10.000 enemigos",
    "それらを殺す 10.000 enemigos", "bunuh mereka 10.000 enemigos", "그들을 죽여 10.000 enemigos",
    "殺死他們 10.000 enemigos",     "убей их 10.000 enemigos"};

// Only the beginning of the text: the kill count and a fixed ending are added. In English, 250
// kills read "Kill them(250/10.000) enemigos".
constexpr LocalizedText kAssassinProgress = {"Mata (",     "Kill them(",     "mate-os (",     "les tuer (",
                                             "uccidili (", "töte sie (",     "それらを殺す (", "bunuh mereka (",
                                             "그들을 죽여 (", "殺死他們 (", "убей их ("};

// The Spanish title of an achievement not yet earned comes from the scene, so that column is only
// used once it is earned.
constexpr LocalizedText kAssassinTitle = {"Asesino",  "Assassin", "Assassino", "Assassin", "assassino", "Attentäter",
                                          "暗殺者", "Pembunuh", "암살자",    "刺客",     "убийца"};

// Left open at the bracket, to be closed by the count: "Achieved achievements (3/5)".
constexpr LocalizedText kHeader = {"Logros conseguidos (",     "Achieved achievements (", "Realizações alcançadas (",
                                   "Réalisations réalisées (", "Risultati raggiunti (",   "Erfolge erzielt (",
                                   "達成した成果 (",           "Prestasi tercapai (",     "업적 달성 (",
                                   "取得的成就s (",            "Достигнутые достижения ("};

void setImageSprite(const engine::Component& c, const char* objectName, engine::SpriteRef sprite) {
    engine::GameObject* obj = c.find(objectName);
    engine::Image* img = obj ? obj->getComponent<engine::Image>() : nullptr;
    if (img) img->setSprite(sprite);
    else engine::Log::warnOnce(std::string("logro.") + objectName, std::string("logro: no UI image on \"") + objectName + "\"");
}

// An unset reference costs only its own text: it is logged once under the field's name, and the
// caller carries on with the rest.
void setText(const engine::ComponentRef<engine::Text>& ref, const std::string& text, const char* what) {
    if (engine::Text* t = ref.get()) t->setText(text);
    else engine::Log::warnOnce(std::string("logro.") + what, std::string("logro: ") + what + " is not set");
}

}  // namespace

void logro::describe(engine::FieldVisitor& v) {
    v.field("crowoff", crowoff, FieldKind::Designer);
    v.field("crowOn", crowOn, FieldKind::Designer);
    v.field("trofeOff", trofeOff, FieldKind::Designer);
    v.field("trofeOn", trofeOn, FieldKind::Designer);
    v.field("tituloAsesinoConteni", tituloAsesinoConteni, FieldKind::Designer);
    v.field("tituloAsesino", tituloAsesino, FieldKind::Designer);
    v.field("tituloEncabezado", tituloEncabezado, FieldKind::Designer);
    v.field("enemyDeath", enemyDeath, FieldKind::Code);
    v.field("logrosNum", logrosNum, FieldKind::Code);
    v.operation("TituloSHow", &logro::TituloSHow);
}

void logro::start() {
    enemyDeath = store().getInt(keys::virusDth);
    // The number in the header has its own key in the store; it is not added up from the five
    // flags read below.
    logrosNum = store().getInt(keys::logro);

    for (const Achievement& a : kAchievements) {
        // Any value other than 0 counts as earned, and the crown and the trophy always change
        // together.
        const bool earned = store().getInt(a.flag) != 0;
        setImageSprite(*this, a.crown, earned ? crowOn : crowoff);
        setImageSprite(*this, a.trophy, earned ? trofeOn : trofeOff);
        if (earned && a.flag == keys::Leyenda) engine::Log::game("Datos pref leyenda correcto");
    }

    const GameLanguage lang = currentGameLanguage();
    if (store().getInt(keys::Asesino) != 0) {
        setText(tituloAsesinoConteni, std::string(pick(kAssassinDone, lang)), "tituloAsesinoConteni");
        setText(tituloAsesino, std::string(pick(kAssassinTitle, lang)), "tituloAsesino");
    } else {
        setText(tituloAsesinoConteni,
                std::string(pick(kAssassinProgress, lang)) + std::to_string(enemyDeath) + "/10.000) enemigos",
                "tituloAsesinoConteni");
        if (lang != GameLanguage::Spanish) setText(tituloAsesino, std::string(pick(kAssassinTitle, lang)), "tituloAsesino");
    }

    // Needs logrosNum, so it has to follow the reads at the top.
    TituloSHow();
    engine::Log::game("virus muertos: " + std::to_string(enemyDeath));
}

// Builds its texts the same way as start() and TituloSHow(), for the current language only, and
// covers both the earned and the unearned wording. A change of wording there has to be repeated
// here.
void logro::possibleTexts(const engine::TextSink& sink) const {
    const GameLanguage lang = currentGameLanguage();
    offerText(sink, tituloAsesinoConteni, pick(kAssassinDone, lang));
    offerText(sink, tituloAsesinoConteni, std::string(pick(kAssassinProgress, lang)) + std::string(kWidestCount) + "/10.000) enemigos");
    offerText(sink, tituloAsesino, pick(kAssassinTitle, lang));
    // The upper end is included, giving six headers from 0/5 to 5/5.
    for (int n = 0; n <= int(kAchievements.size()); ++n)
        offerText(sink, tituloEncabezado, std::string(pick(kHeader, lang)) + std::to_string(n) + "/5)");
}

// Shows the member as it stands and does not read the store, so a call before start() would show
// 0.
void logro::TituloSHow() {
    setText(tituloEncabezado, std::string(pick(kHeader, currentGameLanguage())) + std::to_string(logrosNum) + "/5)",
            "tituloEncabezado");
}

// ---------------------------------------------------------------------------------------------
// Daily bonus

namespace {

// Used twice: as the wait before the panel is offered, and as the wait between a claim and the
// panel's removal.
constexpr float kPanelDelay = 3;
constexpr int kBonusMin = 10, kBonusEnd = 100;  // [10, 100): 10 to 99 coins

// A day is recognised by this text alone, so start() and the claim must both build it here; two
// formats would never compare equal.
std::string dateTextNow(engine::World& w) { return w.locale().dateText(w.clock().now()); }

}  // namespace

void diaBonifi::describe(engine::FieldVisitor& v) {
    v.field("MethodName", MethodName, FieldKind::Code);
    v.field("NowTime", NowTime, FieldKind::Code);
    v.field("Oldtiempo", Oldtiempo, FieldKind::Code);
    v.field("DayRewars", DayRewars, FieldKind::Designer);
    v.field("setCoindTxt", setCoindTxt, FieldKind::Designer);
    v.field("claimed", m_claimed, FieldKind::Code);
    // invoke() is given "SetRewardDay" (the default of MethodName) and "DestruirPanel" as text, so
    // these names must stay in step with those strings.
    v.operation("SetRewardDay", &diaBonifi::SetRewardDay);
    v.operation("RecivirRecompensa", &diaBonifi::RecivirRecompensa);
    v.operation("DestruirPanel", &diaBonifi::DestruirPanel);
}

// Hides the panel if the stored date is today's. Otherwise it leaves the panel as the scene has it
// and schedules the offer. The date is not stored here but in the claim, so an unclaimed bonus is
// offered again at the next start.
void diaBonifi::start() {
    NowTime = dateTextNow(world());
    Oldtiempo = store().getText(keys::OldTime);
    if (Oldtiempo == NowTime) {
        if (engine::GameObject* panel = DayRewars.get()) panel->setActive(false);
        else engine::Log::warnOnce("diaBonifi.DayRewars", "diaBonifi: DayRewars is not set");
    } else {
        invoke(MethodName, kPanelDelay);
    }
    engine::Log::game("Tiempo anterior: " + Oldtiempo + " Nuevo tiempo: " + NowTime);
}

void diaBonifi::SetRewardDay() {
    if (engine::GameObject* panel = DayRewars.get()) panel->setActive(true);
    else engine::Log::warnOnce("diaBonifi.DayRewars", "diaBonifi: DayRewars is not set");
}

// The claim can show any of 90 amounts, 10 to 99, and each is offered.
void diaBonifi::possibleTexts(const engine::TextSink& sink) const {
    for (int n = kBonusMin; n < kBonusEnd; ++n) offerText(sink, setCoindTxt, std::to_string(n));
}

void diaBonifi::RecivirRecompensa() {
    // The claim control may stay usable until the panel goes: one offer grants one bonus.
    if (m_claimed) return;
    // Set before the coins are granted, so that a second call during the wait for the panel's
    // removal ends at the test above.
    m_claimed = true;

    const int n = random().rangeInt(kBonusMin, kBonusEnd);
    // The coins and the date in one commit: a claim is either made in full or not at all.
    store().setValues({{keys::monedas, saturatingAdd(store().getInt(keys::monedas), n)}, {keys::OldTime, dateTextNow(world())}});
    if (engine::Text* t = setCoindTxt.get()) t->setText(std::to_string(n));
    // The panel stays for the delay, so the amount just written can be read before it goes.
    invoke("DestruirPanel", kPanelDelay);

    // The menu buys from its own copy of the coin total; bring it up to date so that the next buy
    // keeps the bonus and the coin counter shows it.
    Menu* menu = nullptr;
    // Takes the first Menu on an active object that is not being destroyed. The walk has no early
    // exit, so once one is found the remaining objects return at once.
    world().forEachObject([&](engine::GameObject& o) {
        if (menu || !o.activeInHierarchy() || o.isDestroyed()) return;
        menu = o.getComponent<Menu>();
    });
    // Comes after the commit, so the menu reads the new total. A scene without a menu is fine: the
    // coins are already stored.
    if (menu) menu->VerificarSelection();
}

void diaBonifi::DestruirPanel() {
    if (engine::GameObject* panel = DayRewars.get()) world().destroy(*panel);
}

// ---------------------------------------------------------------------------------------------
// Score sharing

void compartirPunto::describe(engine::FieldVisitor& v) {
    v.operation("takeScreenShotAndShare", &compartirPunto::takeScreenShotAndShare);
    v.operation("ShareScreenshot", &compartirPunto::ShareScreenshot);
}

void compartirPunto::takeScreenShotAndShare() { ShareScreenshot(); }

// Only queues the work. Each later step needs the one before it, and a failure is logged and ends
// the attempt with nothing shared.
void compartirPunto::ShareScreenshot() {
    // The picture must hold everything of this frame, interface included, so the work waits for
    // the end of the frame. It keeps only the world: the component may be gone by then.
    engine::World& w = world();
    w.atEndOfFrame([&w] {
        engine::Renderer* renderer = w.renderer();
        if (!renderer) {
            engine::Log::warnOnce("compartirPunto.renderer", "compartirPunto: nothing is drawn, no screenshot to share");
            return;
        }
        engine::RgbImage image;
        if (!renderer->capture(image)) {
            engine::Log::warn("compartirPunto: the screen could not be captured");
            return;
        }
        // The file name is fixed, so each share writes to the same path.
        const std::string path = w.services().dataDir + "/" + "Screenchop.png";
        std::string error;
        // writePng may be unset, so it is tested before the call. In that case written is false
        // and the warning below has an empty reason.
        const bool written = w.services().writePng && w.services().writePng(image, path, error);
        // Drops the pixels once the file has been attempted, rather than holding them through the
        // share.
        image = engine::RgbImage{};
        if (!written) {
            engine::Log::warn("compartirPunto: " + path + ": " + error);
            return;
        }
        engine::Log::game(path);
        // In the editor the picture is written and its path logged, but nothing is shared.
        if (w.device().isEditor()) return;
        w.device().share({path, "Shared poind", "Pyxalo: " + w.content().config("storeUrl")});
    });
}

// ---------------------------------------------------------------------------------------------
// Return reminder

std::string NofiManager::Titulo;
std::string NofiManager::Contenido;

namespace {

constexpr int kReminderHours = 24;

// Spanish, English, Portuguese, French, Italian, German; every other language reads English.
constexpr std::array<std::string_view, 6> kReminderTitle = {"¡Conviértete en leyenda!", "Become a legend!",
                                                            "Torne-se uma lenda!",       "Devenez une légende!",
                                                            "Diventa una leggenda!",     "Werde eine Legende!"};
// Same order and length as the titles, because one index picks from both and is checked only
// against the titles.
constexpr std::array<std::string_view, 6> kReminderMessage = {"Supera el mejor récord.",  "Beat the best record.",
                                                              "Bata o melhor recorde",    "Battre le meilleur record",
                                                              "Batti il miglior record.", "Schlage die beste Platte."};

}  // namespace

void NofiManager::describe(engine::FieldVisitor& v) {
    v.field("Showtime", Showtime, FieldKind::Code);
    v.field("Titulo", Titulo, FieldKind::Code);
    v.field("Contenido", Contenido, FieldKind::Code);
}

// Prepares what onApplicationPause() sends, so it has to run before the first pause; until then
// Showtime is 0. The language is read only here, so a later change shows after the next start().
void NofiManager::start() {
    Showtime = kReminderHours;
    size_t lang = size_t(currentReminderLanguage());
    // The tables hold six languages, so an index of 6 or more would read past their end; it
    // becomes English instead.
    if (lang >= kReminderTitle.size()) lang = size_t(GameLanguage::English);
    Titulo = std::string(kReminderTitle[lang]);
    Contenido = std::string(kReminderMessage[lang]);
}

void NofiManager::onApplicationPause(bool paused) {
    // Cancelling on every pause and resume keeps at most one reminder pending: the latest one.
    engine::Device& device = world().device();
    device.cancelAllNotifications();
    // On resume the work ends with the cancelling: a player who is back needs no reminder.
    if (!paused) return;
    engine::Notification n;
    // Hours to seconds: 24 gives 86400. Showtime is converted first, so the product is not
    // computed in int32_t.
    n.delaySeconds = double(Showtime) * 3600.0;
    n.title = Titulo;
    n.message = Contenido;
    n.smallIconColor = {1, 0, 0, 1};
    n.smallIcon = "bell";
    n.largeIcon = "app";
    device.scheduleNotification(n);
}

}  // namespace game
