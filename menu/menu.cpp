/*
 * Drives the menu scene from the values kept in the store. start() runs the first-start set-up,
 * picks the music and then fills the screen through the three refresh methods. After that the
 * player's actions arrive through operations published by name, and the capsule ones are thin
 * wrappers around select() and buy(). The numeric members are copies of stored values, so code
 * that changes the store either refreshes them or rereads the store before relying on them.
 * Capsules are numbered from 1 in the store and in calls, and from 0 in the tables.
 */
#include "menu/menu.hpp"

#include <array>
#include <string>

#include "core/shown_texts.hpp"
#include "core/vocabulary.hpp"
#include "engine/device.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/store.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "menu/first_start.hpp"

namespace game {

using engine::FieldKind;

namespace {

// Sizes the name, picture and price tables, which share one order: capsule n sits at index n - 1.
// A new capsule needs an entry in each of them and in the member name, which holds the store keys.
constexpr int kCapsules = 7;

// Display names in capsule order; index 0 is capsule 1.
constexpr std::array<const char*, kCapsules> kDisplayNames = {"Re-12",    "Apotx-18", "S4-98",       "Tex-1l",
                                                              "Fortex-18", "Lagenda", "Golden Rx-19"};

// The UI image of a scene object looked up by name, or null with one warning per object name.
engine::Image* imageOf(const engine::Component& c, const char* objectName) {
    // A missing object and an object without an Image end the same way, as a null that callers
    // test before use.
    engine::GameObject* obj = c.find(objectName);
    engine::Image* img = obj ? obj->getComponent<engine::Image>() : nullptr;
    if (!img)
        engine::Log::warnOnce(std::string("Menu.image.") + objectName,
                              std::string("Menu: no UI image on \"") + objectName + "\"");
    return img;
}

// The text in what names the unset reference and is also part of the warning's key, so two
// different references each get their own warning.
void setActive(const engine::ObjectRef& ref, bool active, const char* what) {
    if (engine::GameObject* obj = ref.get()) obj->setActive(active);
    else engine::Log::warnOnce(std::string("Menu.") + what, std::string("Menu: ") + what + " is not set");
}

}  // namespace

void Menu::describe(engine::FieldVisitor& v) {
    v.field("musicaSalida", musicaSalida, FieldKind::Designer);
    v.field("iniMusica", iniMusica, FieldKind::Designer);
    v.field("monedasInsufi", monedasInsufi, FieldKind::Designer);
    v.field("showCapAni", showCapAni, FieldKind::Designer);
    v.field("capsulaName", capsulaName, FieldKind::Designer);
    v.field("cap1", cap1, FieldKind::Designer);
    v.field("cap2", cap2, FieldKind::Designer);
    v.field("cap3", cap3, FieldKind::Designer);
    v.field("cap4", cap4, FieldKind::Designer);
    v.field("cap5", cap5, FieldKind::Designer);
    v.field("spada", spada, FieldKind::Designer);
    v.field("sfera", sfera, FieldKind::Designer);
    v.field("selectedCap", selectedCap, FieldKind::Code);
    v.field("moneyTotalTxt", moneyTotalTxt, FieldKind::Designer);
    v.field("monedas", monedas, FieldKind::Code);
    v.field("checkCompra", checkCompra, FieldKind::Code);
    v.field("name", name, FieldKind::Code);
    v.field("price2", price2, FieldKind::Code);
    v.field("price3", price3, FieldKind::Code);
    v.field("price4", price4, FieldKind::Code);
    v.field("price5", price5, FieldKind::Code);
    v.field("priceSpada", priceSpada, FieldKind::Code);
    v.field("priceSfera", priceSfera, FieldKind::Code);
    v.field("imageMoney", imageMoney, FieldKind::Designer);
    v.field("sonidOn", sonidOn, FieldKind::Designer);
    v.field("sonidOff", sonidOff, FieldKind::Designer);
    v.field("musicaOn", musicaOn, FieldKind::Designer);
    v.field("musicaOff", musicaOff, FieldKind::Designer);
    v.field("MusicaCompro", MusicaCompro, FieldKind::Code);
    v.field("SonidoCompro", SonidoCompro, FieldKind::Code);
    v.field("record", record, FieldKind::Code);
    v.field("record2", record2, FieldKind::Code);
    v.field("record3", record3, FieldKind::Code);
    v.field("record1Txt", record1Txt, FieldKind::Designer);
    v.field("record2Txt", record2Txt, FieldKind::Designer);
    v.field("record3Txt", record3Txt, FieldKind::Designer);
    v.field("musicaIni", musicaIni, FieldKind::Designer);
    v.field("oupuCompra", oupuCompra, FieldKind::Designer);
    v.field("sonidoCompra", sonidoCompra, FieldKind::Designer);
    v.field("selecClick", selecClick, FieldKind::Designer);
    v.field("exitpanel", exitpanel, FieldKind::Designer);

    // Operations take no arguments, which is why each capsule has its own method to select or buy
    // it instead of one method with a number.
    v.operation("MostrarRecord", &Menu::MostrarRecord);
    v.operation("VerificarSelection", &Menu::VerificarSelection);
    v.operation("VerificarMusica", &Menu::VerificarMusica);
    v.operation("SelectSound", &Menu::SelectSound);
    v.operation("Salir", &Menu::Salir);
    v.operation("Capsula1", &Menu::Capsula1);
    v.operation("Capsula2", &Menu::Capsula2);
    v.operation("Capsula3", &Menu::Capsula3);
    v.operation("Capsula4", &Menu::Capsula4);
    v.operation("Capsula5", &Menu::Capsula5);
    v.operation("Spada", &Menu::Spada);
    v.operation("SFera", &Menu::SFera);
    v.operation("ComprarCapsula2", &Menu::ComprarCapsula2);
    v.operation("ComprarCapsula3", &Menu::ComprarCapsula3);
    v.operation("ComprarCapsula4", &Menu::ComprarCapsula4);
    v.operation("ComprarCapsula5", &Menu::ComprarCapsula5);
    v.operation("ComprarEspada", &Menu::ComprarEspada);
    v.operation("ComprarEsfera", &Menu::ComprarEsfera);
    v.operation("ComproAudio", &Menu::ComproAudio);
    v.operation("Sonido", &Menu::Sonido);
    v.operation("Musica", &Menu::Musica);
    v.operation("JugarGame1", &Menu::JugarGame1);
    v.operation("JugarGame2", &Menu::JugarGame2);
    v.operation("JugarGame3", &Menu::JugarGame3);
    v.operation("Go1", &Menu::Go1);
    v.operation("Go2", &Menu::Go2);
    v.operation("Go3", &Menu::Go3);
    v.operation("OpenUrl", &Menu::OpenUrl);
    v.operation("TesterBrelo", &Menu::TesterBrelo);
}

void Menu::start() {
    // Puts the world back to normal speed, whatever scale was in force before this scene started.
    world().time().timeScale = 1;
    // One ownership entry per store key, zero until VerificarSelection() reads the real values
    // below.
    checkCompra.assign(name.size(), 0);

    engine::Store& s = store();
    // Must come before anything below reads the store, so that the music test and the refreshes
    // see the values as the first-start set-up leaves them.
    runFirstStart(s);

    if (musicOn(s)) {
        // The upper end is excluded: three clips give 0, 1 or 2. The number is drawn before the
        // test for an empty list, and is used as an index only when the list has entries.
        int i = random().rangeInt(0, int(iniMusica.size()));
        if (iniMusica.empty()) {
            engine::Log::warnOnce("Menu.iniMusica", "Menu: no menu music clips");
        } else if (engine::AudioSource* out = musicaSalida.get()) {
            out->setClip(iniMusica[size_t(i)]);
            out->play();
        } else {
            engine::Log::warnOnce("Menu.musicaSalida", "Menu: musicaSalida is not set");
        }
    }

    MostrarRecord();
    VerificarSelection();
    VerificarMusica();
}

// Acts only in a frame where back is pressed. It opens the panel and never toggles it, so a second
// press leaves it open; leaving the game is the job of Salir().
void Menu::update() {
    if (!input().backPressed()) return;
    SelectSound();
    setActive(exitpanel, true, "exitpanel");
    engine::Log::game("Tienda On");
}

// Counters are offered the single sample kWidestCount in place of their current numbers, while the
// capsule name is offered each text that select() can put there. In the second loop, name is a
// display name and hides the member of that name, which holds store keys.
void Menu::possibleTexts(const engine::TextSink& sink) const {
    for (const auto* ref : {&moneyTotalTxt, &record1Txt, &record2Txt, &record3Txt}) offerText(sink, *ref, kWidestCount);
    for (const char* name : kDisplayNames) offerText(sink, capsulaName, name);
}

// Copies the three records from the store into the members and their texts. A text that is not set
// is skipped without a warning, and the others are still filled.
void Menu::MostrarRecord() {
    record = store().getInt(keys::Record);
    record2 = store().getInt(keys::Record2);
    record3 = store().getInt(keys::Record3);
    if (engine::Text* t = record1Txt.get()) t->setText(std::to_string(record));
    if (engine::Text* t = record2Txt.get()) t->setText(std::to_string(record2));
    if (engine::Text* t = record3Txt.get()) t->setText(std::to_string(record3));
}

// Brings the coin total, the large picture and the price tags in line with the store, which it
// only reads, so it can be repeated freely. It runs at start, around a purchase and after the
// daily bonus. Name, animation and sound belong to select().
void Menu::VerificarSelection() {
    selectedCap = store().getInt(keys::ShowCapsule);
    monedas = store().getInt(keys::monedas);
    if (engine::Text* t = moneyTotalTxt.get()) t->setText(std::to_string(monedas));

    const std::array<engine::SpriteRef, kCapsules> pictures = {cap1, cap2, cap3, cap4, cap5, spada, sfera};
    // A stored number outside 1 to 7 leaves the picture as it is. The test also protects the
    // index: 0 - 1 converted to size_t would be a huge number.
    if (selectedCap >= 1 && selectedCap <= kCapsules)
        if (engine::Image* img = imageOf(*this, "ShowCapsule")) img->setSprite(pictures[size_t(selectedCap - 1)]);

    // This method can be called from outside, possibly before start() has sized the list, so the
    // list is grown here before the loop writes to it.
    if (checkCompra.size() < name.size()) checkCompra.resize(name.size(), 0);
    if (imageMoney.size() < name.size())
        engine::Log::warnOnce("Menu.imageMoney", "Menu: imageMoney has fewer entries than the shop has capsules");
    // The same index i picks the store key, the ownership entry and the price tag of capsule i +
    // 1. Capsules beyond the end of imageMoney get a null tag, but their ownership is still read.
    for (size_t i = 0; i < name.size(); ++i) {
        int32_t owned = store().getInt(name[i]);
        checkCompra[i] = owned;
        engine::GameObject* tag = i < imageMoney.size() ? imageMoney[i].get() : nullptr;
        // Owned (1) hides the tag and not owned (0) shows it; with another value the tag stays as
        // it was.
        if (tag && owned == 1) tag->setActive(false);
        else if (tag && owned == 0) tag->setActive(true);
        engine::Log::game(std::to_string(owned));
    }
}

// Reads the setting from the store, so a change has to be stored before this call, as Musica()
// does.
void Menu::VerificarMusica() { setActive(musicaIni, musicOn(*this), "musicaIni"); }

// This source also plays the purchase sound, so the clip is set again before each play.
void Menu::SelectSound() {
    if (!soundOn(*this)) return;
    if (engine::AudioSource* out = oupuCompra.get()) {
        out->setClip(selecClick);
        out->play();
    }
}

void Menu::Salir() {
    world().device().quit();
    engine::Log::game("Salio");
}

// Shows a capsule and stores it as the current choice. The number must be 1 to 7 and is not
// checked here; the callers pass constants. For example select(6) uses index 5, which gives the
// spada picture and the name "Lagenda".
void Menu::select(int capsule) {
    const std::array<engine::SpriteRef, kCapsules> pictures = {cap1, cap2, cap3, cap4, cap5, spada, sfera};
    const size_t i = size_t(capsule - 1);
    if (engine::Image* img = imageOf(*this, "ShowCapsule")) img->setSprite(pictures[i]);
    if (engine::Animation* anim = showCapAni.get()) anim->play();
    if (engine::Text* t = capsulaName.get()) t->setText(kDisplayNames[i]);
    // Stored counting from 1, as VerificarSelection() expects. The member selectedCap is not
    // touched here and keeps its earlier value until the next refresh, so the store holds the
    // current choice.
    store().setInt(keys::ShowCapsule, capsule);
    if (soundOn(*this))
        if (engine::AudioSource* out = oupuCompra.get()) {
            out->setClip(sonidoCompra);
            out->play();
        }
}

// Buys capsule 2 to 7 and selects it. With the default prices and 400 coins, buy(3) compares 400
// with 350, stores the capsule as owned together with a total of 50, and then shows it. With 300
// coins it plays the monedasInsufi animation and leaves the store's coins and ownership alone.
void Menu::buy(int capsule) {
    // Capsule 1 has no buy operation; its 0 only keeps the others at index capsule - 1.
    const std::array<int32_t, kCapsules> prices = {0, price2, price3, price4, price5, priceSpada, priceSfera};
    // Coins can arrive while the menu is open (the daily bonus); a total computed from an older copy
    // would take them away again.
    if (monedas != store().getInt(keys::monedas)) VerificarSelection();

    const int32_t price = prices[size_t(capsule - 1)];
    engine::AudioSource* out = oupuCompra.get();
    if (out) out->setClip(sonidoCompra);
    // Compared before subtracting: a total far below zero must not wrap round into a fortune.
    if (monedas < price) {
        if (engine::Animation* anim = monedasInsufi.get()) anim->play();
        return;
    }
    // The capsule and its price in one commit: never one without the other.
    store().setValues({{name[size_t(capsule - 1)], 1}, {keys::monedas, monedas - price}});
    // Comes before the refresh because it writes the choice that VerificarSelection() reads back,
    // along with the new total and ownership.
    select(capsule);
    VerificarSelection();
    if (out && soundOn(*this)) out->play();
}

void Menu::Capsula1() { select(1); }
void Menu::Capsula2() { select(2); }
void Menu::Capsula3() { select(3); }
void Menu::Capsula4() { select(4); }
void Menu::Capsula5() { select(5); }
void Menu::Spada() { select(6); }
void Menu::SFera() { select(7); }

void Menu::ComprarCapsula2() { buy(2); }
void Menu::ComprarCapsula3() { buy(3); }
void Menu::ComprarCapsula4() { buy(4); }
void Menu::ComprarCapsula5() { buy(5); }
void Menu::ComprarEspada() { buy(6); }
void Menu::ComprarEsfera() { buy(7); }

// Sets the two button pictures from the stored switches without changing the switches. A value
// other than 0 or 1 leaves that button's picture alone.
void Menu::ComproAudio() {
    MusicaCompro = store().getInt(keys::StadoMusic);
    SonidoCompro = store().getInt(keys::StadoSonido);
    if (MusicaCompro == 0 || MusicaCompro == 1)
        if (engine::Image* img = imageOf(*this, "Button Musica")) img->setSprite(MusicaCompro == 1 ? musicaOn : musicaOff);
    if (SonidoCompro == 0 || SonidoCompro == 1)
        if (engine::Image* img = imageOf(*this, "Button Sonido")) img->setSprite(SonidoCompro == 1 ? sonidOn : sonidOff);
}

// Flips the stored sound switch: 1 shows the off picture and stores 0, and 0 does the reverse.
// Other values are ignored. SonidoCompro keeps the value from before the flip.
void Menu::Sonido() {
    SonidoCompro = store().getInt(keys::StadoSonido);
    if (SonidoCompro != 0 && SonidoCompro != 1) return;
    const bool turnOn = SonidoCompro == 0;
    if (engine::Image* img = imageOf(*this, "Button Sonido")) img->setSprite(turnOn ? sonidOn : sonidOff);
    store().setInt(keys::StadoSonido, turnOn ? 1 : 0);
}

void Menu::Musica() {
    MusicaCompro = store().getInt(keys::StadoMusic);
    if (MusicaCompro == 0 || MusicaCompro == 1) {
        const bool turnOn = MusicaCompro == 0;
        if (engine::Image* img = imageOf(*this, "Button Musica")) img->setSprite(turnOn ? musicaOn : musicaOff);
        store().setInt(keys::StadoMusic, turnOn ? 1 : 0);
    }
    // Comes after the write so that musicaIni follows the new setting.
    VerificarMusica();
}

// The Go operations load the same scenes as these three; both sets are published by name, so both
// names have to keep working.
void Menu::JugarGame1() { world().loadScene(1); }
void Menu::JugarGame2() { world().loadScene(2); }
void Menu::JugarGame3() { world().loadScene(3); }
void Menu::Go1() { world().loadScene(1); }
void Menu::Go2() { world().loadScene(2); }
void Menu::Go3() { world().loadScene(3); }

void Menu::OpenUrl() { world().device().openUrl(world().content().config("docUrl")); }
void Menu::TesterBrelo() { world().device().openUrl(world().content().config("profileUrl")); }

}  // namespace game
