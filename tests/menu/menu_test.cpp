// The main menu: first start, the capsule shop, the switches, the Back key and the exit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/components.hpp"
#include "menu/menu.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;

// Passes everything to the harness store and keeps the order of the writes.
class RecordingStore final : public engine::Store {
public:
    // Takes ownership of the wrapped store, which then lives as long as the recorder.
    explicit RecordingStore(std::unique_ptr<engine::Store> inner) : m_inner(std::move(inner)) {}
    // Reads aren't recorded, so the list holds nothing but changes.
    int32_t getInt(std::string_view key) const override { return m_inner->getInt(key); }
    void setInt(std::string_view key, int32_t value) override {
        // Numbers are kept as text so that both kinds of value fit one list: 350 is noted as
        // "350".
        writes.emplace_back(std::string(key), std::to_string(value));
        m_inner->setInt(key, value);
    }
    std::string getText(std::string_view key) const override { return m_inner->getText(key); }
    void setText(std::string_view key, std::string_view value) override {
        writes.emplace_back(std::string(key), std::string(value));
        m_inner->setText(key, value);
    }
    using engine::Store::setValues;
    // Notes a batch as one entry per key, in the batch's order, but hands it on as a single call
    // so the inner store still receives it whole. The using line above keeps the base class's
    // other overloads visible, which this override would otherwise hide.
    void setValues(std::span<const engine::StoreEntry> entries) override {
        for (const auto& e : entries) {
            // get_if gives null when the entry holds no number, and the entry is then read as
            // text. An entry of a third type would make std::get throw.
            const auto* i = std::get_if<int32_t>(&e.value);
            writes.emplace_back(std::string(e.key), i ? std::to_string(*i) : std::get<std::string>(e.value));
        }
        m_inner->setValues(entries);
    }
    std::map<std::string, engine::StoreValue, std::less<>> all() const override { return m_inner->all(); }

    std::vector<std::pair<std::string, std::string>> writes;

private:
    std::unique_ptr<engine::Store> m_inner;
};

// A menu scene with every designer value set. The price tags and the music object start inactive
// and the panel hidden, so that what the menu shows is what it switched on.
const char* kMenuScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "Menu",
     "musicaSalida": "Music", "iniMusica": ["music_menu1", "music_menu2"],
     "monedasInsufi": "Insufi", "showCapAni": "CapAni", "capsulaName": "CapName",
     "cap1": "cap1", "cap2": "cap2", "cap3": "cap3", "cap4": "cap4", "cap5": "cap5",
     "spada": "spada", "sfera": "sfera", "moneyTotalTxt": "Coins",
     "imageMoney": ["Tag0", "Tag1", "Tag2", "Tag3", "Tag4", "Tag5", "Tag6"],
     "sonidOn": "icon_sound_on", "sonidOff": "icon_sound_off",
     "musicaOn": "icon_music_on", "musicaOff": "icon_music_off",
     "record1Txt": "Rec1", "record2Txt": "Rec2", "record3Txt": "Rec3",
     "musicaIni": "MusicObj", "oupuCompra": "Out", "sonidoCompra": "buy", "selecClick": "click",
     "exitpanel": "ExitPanel"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
  {"name": "MusicObj", "active": false},
  {"name": "Insufi", "components": [{"type": "Animation"}]},
  {"name": "CapAni", "components": [{"type": "Animation"}]},
  {"name": "CapName", "components": [{"type": "Text", "text": "scene name"}]},
  {"name": "ShowCapsule", "components": [{"type": "Image", "sprite": "white"}]},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "Rec1", "components": [{"type": "Text"}]},
  {"name": "Rec2", "components": [{"type": "Text"}]},
  {"name": "Rec3", "components": [{"type": "Text"}]},
  {"name": "Tag0", "active": false}, {"name": "Tag1", "active": false}, {"name": "Tag2", "active": false},
  {"name": "Tag3", "active": false}, {"name": "Tag4", "active": false}, {"name": "Tag5", "active": false},
  {"name": "Tag6", "active": false},
  {"name": "Button Sonido", "components": [{"type": "Image", "sprite": "white"}]},
  {"name": "Button Musica", "components": [{"type": "Image", "sprite": "white"}]},
  {"name": "Out", "components": [{"type": "AudioSource"}]},
  {"name": "ExitPanel", "active": false}
]})";

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        // The services hold no store from here until the recorder is put back two lines down, so
        // nothing may use them in between.
        auto rec = std::make_unique<RecordingStore>(std::move(h.services.store));
        // Taken while rec still owns the recorder. The address stays good after the move, because
        // moving a unique_ptr doesn't move the object. Writes made through h.store go past the
        // recorder, so a test can prepare values without adding to this list.
        writes = &rec->writes;
        h.services.store = std::move(rec);
    }
    // Loads the menu and runs its first frame (the start procedure).
    void open() {
        h.loadSceneJson(kMenuScene);
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        // Fetched after the load, because the component is part of the scene.
        menu = h.comp<game::Menu>("Menu");
        ASSERT_NE(menu, nullptr);
    }
    // A menu opened on a store that has had its first start.
    void openWith(int coins) {
        // Keeps the first-start procedure from running, which would replace the coins passed in
        // with 350.
        h.store->setInt("inicount", 1);
        // Sound and music on and capsule 1 selected give a known start. A test that needs another
        // value changes it after this call.
        h.store->setInt("StadoSonido", 1);
        h.store->setInt("StadoMusic", 1);
        h.store->setInt("ShowCapsule", 1);
        h.store->setInt("monedas", coins);
        open();
        // From here on the list holds what the test itself causes.
        writes->clear();
    }
    int sprite(const std::string& name) const { return h.content->spriteId(name); }
    int clip(const std::string& name) const { return h.content->clipId(name); }
    int imageSprite(const std::string& obj) const { return h.comp<engine::Image>(obj)->sprite.id; }
    std::string text(const std::string& obj) const { return h.comp<engine::Text>(obj)->text; }
    bool active(const std::string& obj) const { return h.find(obj)->activeSelf(); }
    // Tags count from 0 and capsules from 1, so capsule 2 has Tag1 and capsule 7 has Tag6.
    std::string tag(int i) const { return "Tag" + std::to_string(i); }
    engine::AudioSource* out() const { return h.comp<engine::AudioSource>("Out"); }

    test::Harness h;
    std::vector<std::pair<std::string, std::string>>* writes = nullptr;
    game::Menu* menu = nullptr;
};

TEST_F(MenuTest, FirstStartSetsUpTheStoreInOrderAndShowsIt) {
    // Stands for a pause carried into the menu. The start must set time running again.
    h.world->time().timeScale = 0;
    open();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"StadoSonido", "1"}, {"StadoMusic", "1"}, {"monedas", "350"}, {"capsula2", "0"}, {"capsula3", "0"},
        {"capsula4", "0"},    {"capsula5", "0"},   {"espada", "0"},    {"esfera", "0"},   {"ShowCapsule", "1"},
        {"inicount", "1"}};
    // Compares order as well as content, so an extra or moved write fails. inicount comes last:
    // the mark that the first start is done follows the values it stands for.
    EXPECT_EQ(*writes, expected);
    EXPECT_EQ(h.world->time().timeScale, 1);

    EXPECT_EQ(text("Coins"), "350");
    EXPECT_EQ(imageSprite("ShowCapsule"), sprite("cap1"));
    EXPECT_EQ(text("CapName"), "scene name");  // no selection has run yet
    // "null" reads 0, so the first price tag shows as well as the six of capsules 2 to 7.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(active(tag(i))) << i;
    EXPECT_TRUE(active("MusicObj"));
    auto* music = h.comp<engine::AudioSource>("Music");
    EXPECT_TRUE(music->isPlaying());
    // Either clip will do, as the choice between the two isn't fixed.
    EXPECT_TRUE(music->clip.id == clip("music_menu1") || music->clip.id == clip("music_menu2"));
    EXPECT_EQ(text("Rec1"), "0");
}

TEST_F(MenuTest, LaterStartWritesNothingAndShowsStoredValues) {
    h.store->setInt("inicount", 1);
    h.store->setInt("StadoMusic", 0);
    h.store->setInt("monedas", 1234);
    h.store->setInt("ShowCapsule", 7);
    h.store->setInt("esfera", 1);
    h.store->setInt("Record", 900);
    h.store->setInt("Record2", 80);
    h.store->setInt("Record3", 7);
    open();
    // The values set above went past the recorder, so an empty list means that a later start
    // writes nothing of its own.
    EXPECT_TRUE(writes->empty());
    EXPECT_EQ(text("Coins"), "1234");
    EXPECT_EQ(imageSprite("ShowCapsule"), sprite("sfera"));
    // esfera is owned, so its tag stays hidden. espada was never set and reads 0, so Tag5 is
    // switched on.
    EXPECT_FALSE(active("Tag6"));
    EXPECT_TRUE(active("Tag5"));
    EXPECT_EQ(text("Rec1"), "900");
    EXPECT_EQ(text("Rec2"), "80");
    EXPECT_EQ(text("Rec3"), "7");
    // Music off: no clip chosen, music object hidden.
    EXPECT_FALSE(h.comp<engine::AudioSource>("Music")->isPlaying());
    EXPECT_FALSE(active("MusicObj"));
}

TEST_F(MenuTest, AnOutOfRangeSelectionLeavesTheLargePicture) {
    h.store->setInt("inicount", 1);
    // One past the last capsule, 7. The picture must keep the "white" it has in the scene.
    h.store->setInt("ShowCapsule", 8);
    open();
    EXPECT_EQ(imageSprite("ShowCapsule"), sprite("white"));
}

// The member pointer lets one test body run each purchase. The key is where ownership is stored,
// and the tag to hide is found from the capsule number.
struct BuyCase {
    void (game::Menu::*op)();
    int capsule;
    const char* key;
    int price;
};

class MenuBuyTest : public MenuTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(MenuBuyTest, ExactlyThePriceBuysAndOneCoinLessIsRefused) {
    const BuyCase c = GetParam();
    // One coin short, for example 199 for capsule 2.
    openWith(c.price - 1);
    (menu->*c.op)();
    // A refusal leaves the store untouched: no coins taken, nothing owned, no new selection.
    EXPECT_TRUE(writes->empty());
    EXPECT_TRUE(h.comp<engine::Animation>("Insufi")->isPlaying());
    EXPECT_EQ(out()->clip.id, clip("buy"));  // given its clip, but silent
    EXPECT_FALSE(out()->isPlaying());
    EXPECT_EQ(text("Coins"), std::to_string(c.price - 1));

    h.store->setInt("monedas", c.price);
    // The coins were changed directly in the store, so the menu is refreshed before the second
    // try. The list is then cleared to leave the purchase alone in it.
    menu->VerificarSelection();
    writes->clear();
    (menu->*c.op)();
    // Ownership first, then the coins, then the selection. For capsule 4 that is capsula4 = 1,
    // monedas = 420 - 420 = 0 and ShowCapsule = 4.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {c.key, "1"}, {"monedas", "0"}, {"ShowCapsule", std::to_string(c.capsule)}};
    EXPECT_EQ(*writes, expected);
    EXPECT_EQ(text("Coins"), "0");
    EXPECT_FALSE(active(tag(c.capsule - 1)));
    EXPECT_TRUE(active("Tag0"));
    EXPECT_TRUE(out()->isPlaying());
    EXPECT_TRUE(h.comp<engine::Animation>("CapAni")->isPlaying());
}

// Each price is tested from both sides: the sword is refused at 849 and sold at 850.
INSTANTIATE_TEST_SUITE_P(AllCapsules, MenuBuyTest,
                         ::testing::Values(BuyCase{&game::Menu::ComprarCapsula2, 2, "capsula2", 200},
                                           BuyCase{&game::Menu::ComprarCapsula3, 3, "capsula3", 350},
                                           BuyCase{&game::Menu::ComprarCapsula4, 4, "capsula4", 420},
                                           BuyCase{&game::Menu::ComprarCapsula5, 5, "capsula5", 600},
                                           BuyCase{&game::Menu::ComprarEspada, 6, "espada", 850},
                                           BuyCase{&game::Menu::ComprarEsfera, 7, "esfera", 1000}));

TEST_F(MenuTest, BuyingTheSwordSelectsAndNamesIt) {
    openWith(1000);
    menu->ComprarEspada();
    EXPECT_EQ(h.store->getInt("espada"), 1);
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 6);
    // 1000 - 850 = 150.
    EXPECT_EQ(h.store->getInt("monedas"), 150);
    EXPECT_EQ(text("CapName"), "Lagenda");
    EXPECT_EQ(imageSprite("ShowCapsule"), sprite("spada"));
    EXPECT_FALSE(active("Tag5"));
    // The loop leaves out 5, the sword's own tag. The others must still show their price.
    for (int i : {0, 1, 2, 3, 4, 6}) EXPECT_TRUE(active(tag(i))) << i;
}

TEST_F(MenuTest, ABuyWithSoundOffIsSilent) {
    openWith(500);
    // Changed after the menu opened, so the flag has to be read at the moment of the purchase and
    // not remembered from the start.
    h.store->setInt("StadoSonido", 0);
    menu->ComprarCapsula2();
    EXPECT_EQ(h.store->getInt("capsula2"), 1);
    EXPECT_FALSE(out()->isPlaying());
}

TEST_F(MenuTest, ABuyUsesTheStoreTotalWhenItMovedSinceTheLastRefresh) {
    // 100 is below the price of 200, so a menu that trusted its own count would refuse. Going by
    // the store gives 500 - 200 = 300.
    openWith(100);
    h.store->setInt("monedas", 500);  // coins arrived behind the menu's back
    menu->ComprarCapsula2();
    EXPECT_EQ(h.store->getInt("monedas"), 300);
    EXPECT_EQ(h.store->getInt("capsula2"), 1);
    EXPECT_EQ(text("Coins"), "300");
}

// What one selection must leave behind: the picture, the name and the stored number. Those numbers
// run from 1, as capsule 1 can be chosen though it is never bought.
struct SelectCase {
    void (game::Menu::*op)();
    int capsule;
    const char* sprite;
    const char* name;
};

class MenuSelectTest : public MenuTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(MenuSelectTest, SelectionShowsNamesAndStoresWithoutLookingAtOwnership) {
    const SelectCase c = GetParam();
    // No coins and no capsule marked as owned, so a check of either kind would block the choice.
    openWith(0);
    (menu->*c.op)();
    EXPECT_EQ(imageSprite("ShowCapsule"), sprite(c.sprite));
    EXPECT_EQ(text("CapName"), c.name);
    EXPECT_EQ(h.store->getInt("ShowCapsule"), c.capsule);
    EXPECT_TRUE(h.comp<engine::Animation>("CapAni")->isPlaying());
    // Choosing a capsule uses the same sound as buying one.
    EXPECT_EQ(out()->clip.id, clip("buy"));
    EXPECT_TRUE(out()->isPlaying());
    EXPECT_EQ(h.store->getInt("monedas"), 0);
}

INSTANTIATE_TEST_SUITE_P(AllCapsules, MenuSelectTest,
                         ::testing::Values(SelectCase{&game::Menu::Capsula1, 1, "cap1", "Re-12"},
                                           SelectCase{&game::Menu::Capsula2, 2, "cap2", "Apotx-18"},
                                           SelectCase{&game::Menu::Capsula3, 3, "cap3", "S4-98"},
                                           SelectCase{&game::Menu::Capsula4, 4, "cap4", "Tex-1l"},
                                           SelectCase{&game::Menu::Capsula5, 5, "cap5", "Fortex-18"},
                                           SelectCase{&game::Menu::Spada, 6, "spada", "Lagenda"},
                                           SelectCase{&game::Menu::SFera, 7, "sfera", "Golden Rx-19"}));

TEST_F(MenuTest, EveryRefreshLogsTheSevenOwnershipValuesInCapsuleOrder) {
    openWith(10);
    h.store->setInt("capsula3", 1);
    h.store->setInt("espada", 2);
    h.store->setInt("esfera", -1);
    // The two tags start in opposite states, so a refresh that switched either of them on or off
    // would be caught.
    h.find("Tag5")->setActive(true);
    h.find("Tag6")->setActive(false);
    // Opening the menu has already logged one refresh, which must not be counted here.
    h.logs.clear();
    menu->VerificarSelection();
    // The first entry is 0 because capsule 1 has no ownership key of its own. The 1 in third place
    // is capsula3, and 2 and -1 are logged just as stored.
    const std::vector<std::string> expected = {"0", "0", "1", "0", "0", "2", "-1"};
    EXPECT_EQ(h.logs, expected);
    EXPECT_FALSE(active("Tag2"));
    // Values other than 0 and 1 leave their price tag as it was.
    EXPECT_TRUE(active("Tag5"));
    EXPECT_FALSE(active("Tag6"));
}

// One starting flag and the result of a single toggle: 0 and 1 change places, while another value
// stays as it is.
struct SwitchCase {
    int flag;
    int after;       // the flag after the toggle
    const char* on;  // the switch picture after the toggle; null: unchanged
};

class MenuSwitchTest : public MenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MenuSwitchTest, SoundSwitch) {
    const SwitchCase c = GetParam();
    openWith(0);
    h.store->setInt("StadoSonido", c.flag);
    menu->Sonido();
    EXPECT_EQ(h.store->getInt("StadoSonido"), c.after);
    // The field keeps the flag as it was read before the toggle: starting from 0, the store ends
    // at 1 and the field at 0.
    EXPECT_EQ(menu->SonidoCompro, c.flag);
    EXPECT_EQ(imageSprite("Button Sonido"), c.on ? sprite(std::string("icon_sound_") + c.on) : sprite("white"));
}

TEST_P(MenuSwitchTest, MusicSwitchShowsOrHidesTheMusicObject) {
    const SwitchCase c = GetParam();
    openWith(0);
    h.store->setInt("StadoMusic", c.flag);
    // Opening with music on has started a clip. It is stopped here so that the last check can tell
    // whether the toggle starts one.
    h.comp<engine::AudioSource>("Music")->stop();
    menu->Musica();
    EXPECT_EQ(h.store->getInt("StadoMusic"), c.after);
    EXPECT_EQ(menu->MusicaCompro, c.flag);
    EXPECT_EQ(imageSprite("Button Musica"), c.on ? sprite(std::string("icon_music_") + c.on) : sprite("white"));
    // With flag 2 the object ends up hidden too, though opening had shown it and neither the flag
    // nor the button picture changes.
    EXPECT_EQ(active("MusicObj"), c.after == 1);
    EXPECT_FALSE(h.comp<engine::AudioSource>("Music")->isPlaying());  // the toggle starts no clip
}

TEST_P(MenuSwitchTest, ComproAudioShowsTheFlagsAsStored) {
    const SwitchCase c = GetParam();
    openWith(0);
    h.store->setInt("StadoSonido", c.flag);
    h.store->setInt("StadoMusic", c.flag);
    writes->clear();
    menu->ComproAudio();
    EXPECT_TRUE(writes->empty());
    // Here the picture shows the flag as it stands: 0 gives "off", whereas the toggle tests expect
    // "on" for a starting 0 because the flag has changed by then. For 2 the null means the button
    // keeps its scene picture.
    const char* shown = c.flag == 0 ? "off" : c.flag == 1 ? "on" : nullptr;
    EXPECT_EQ(imageSprite("Button Sonido"), shown ? sprite(std::string("icon_sound_") + shown) : sprite("white"));
    EXPECT_EQ(imageSprite("Button Musica"), shown ? sprite(std::string("icon_music_") + shown) : sprite("white"));
}

// 2 stands for a stored value that is neither on nor off.
INSTANTIATE_TEST_SUITE_P(Flags, MenuSwitchTest,
                         ::testing::Values(SwitchCase{0, 1, "on"}, SwitchCase{1, 0, "off"}, SwitchCase{2, 2, nullptr}));

TEST_F(MenuTest, SoundFlagTwoSilencesTheClick) {
    openWith(0);
    h.store->setInt("StadoSonido", 2);
    // Two ways to make a sound, the plain click and a selection. Both need the flag to be exactly
    // 1, so 2 is as silent as 0.
    menu->SelectSound();
    menu->Capsula2();
    EXPECT_FALSE(out()->isPlaying());
}

TEST_F(MenuTest, BackKeyShowsTheExitPanelWithAClickAndNeverQuits) {
    openWith(0);
    h.logs.clear();
    h.world->input().pressBack();
    // The key press takes effect when the next frame runs.
    h.frames(1);
    EXPECT_TRUE(active("ExitPanel"));
    EXPECT_EQ(out()->clip.id, clip("click"));
    EXPECT_TRUE(out()->isPlaying());
    EXPECT_EQ(h.logCount("Tienda On"), 1);
    EXPECT_FALSE(h.device->quitRequested());
    // Further frames without a new press must not handle the same one again.
    h.frames(5);
    EXPECT_EQ(h.logCount("Tienda On"), 1);  // once per press
}

TEST_F(MenuTest, SalirQuitsThenLogs) {
    openWith(0);
    menu->Salir();
    EXPECT_TRUE(h.device->quitRequested());
    // back() on an empty list is undefined, so the test stops here if nothing was logged. The quit
    // is just a request, which is why a line can still follow it.
    ASSERT_FALSE(h.logs.empty());
    EXPECT_EQ(h.logs.back(), "Salio");
}

TEST_F(MenuTest, WebPagesComeFromTheConfiguration) {
    openWith(0);
    menu->OpenUrl();
    menu->TesterBrelo();
    // Both indexes below rely on this count, hence ASSERT and not EXPECT.
    ASSERT_EQ(h.device->requests().size(), 2u);
    EXPECT_EQ(h.device->requests()[0]["openUrl"], h.content->config("docUrl"));
    EXPECT_EQ(h.device->requests()[1]["openUrl"], h.content->config("profileUrl"));
    // Without this, an empty setting could match an empty request.
    EXPECT_FALSE(h.content->config("docUrl").empty());
}

}  // namespace
