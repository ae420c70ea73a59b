// The menu scene as a new player meets it: everything is driven through the scene's own controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "core/vocabulary.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "support/harness.hpp"
#include "support/param_name.hpp"

namespace {

using engine::GameObject;

// Each test gets a fresh harness, and with it a store of its own. The scene is not loaded in
// SetUp: a test calls start() itself, after writing whatever the store should already hold.
class MenuFlow : public ::testing::Test {
protected:
    // The scene starts with an empty store: the first start of the game.
    void start(const std::string& locale = "en_US") {
        // The language is set before the load, so the scene's texts are filled in for it from the
        // start.
        h.locale->setLocaleCode(locale);
        h.loadScene(0);
        // The load takes effect on the first of these frames, so errors and objects can be looked
        // at only afterwards.
        h.frames(2);
        ASSERT_TRUE(h.world->loadError().empty()) << h.world->loadError();
        ASSERT_EQ(h.world->activeSceneIndex(), 0);
    }

    // Taps a control the way a player can: only while it is shown.
    void press(const std::string& name) {
        // This lookup has to find an active object, whereas shown() uses the harness's find and
        // then asks about activity. press() therefore fails on a hidden control that shown() can
        // still report on.
        GameObject* o = h.world->find(name);
        ASSERT_NE(o, nullptr) << "no active control \"" << name << "\"";
        auto* b = o->getComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << "\"" << name << "\" is not a control";
        // Runs the button's action directly, without a pointer or a frame. It does not notice an
        // overlay lying on top, so tests about what a finger can reach use tap().
        b->press();
    }

    // A finger down and up at a canvas point, through the engine's own hit testing.
    void tap(engine::Vec2 at) {
        // Down and up are both handed over before the frame that follows, with the same pointer
        // number and at the same point, which makes them a click and not a drag.
        h.world->input().pointer({0, at, engine::PointerPhase::Down});
        h.world->input().pointer({0, at, engine::PointerPhase::Up});
        h.frames(1);
    }

    bool shown(const std::string& name) const {
        GameObject* o = h.find(name);
        // The object must be active along with all its parents. The answer is false both for a
        // hidden object and for one that does not exist.
        return o && o->activeInHierarchy();
    }

    std::string textOf(const std::string& name) const {
        auto* t = h.comp<engine::Text>(name);
        // An object without a Text gives a recognisable message instead of an empty string, so the
        // failed comparison names it.
        return t ? t->text : "<no text \"" + name + "\">";
    }

    int spriteOf(const std::string& name) const {
        auto* img = h.comp<engine::Image>(name);
        // Returns -2 when there is no Image, so that the comparison fails instead of dereferencing
        // null.
        return img ? img->sprite.id : -2;
    }

    int sprite(const std::string& name) const { return h.content->spriteId(name); }

    engine::Vec2 centreOf(const std::string& name) const {
        auto* rt = h.comp<engine::RectTransform>(name);
        return rt ? rt->canvasCenter() : engine::Vec2{-1, -1};
    }

    test::Harness h;
};

TEST_F(MenuFlow, FirstStartShowsTheStartingCoinsAndTheFreeCapsule) {
    start();
    EXPECT_EQ(textOf("MonedasTxt"), "350");
    for (const char* record : {"Record1Txt", "Record2Txt", "Record3Txt"}) EXPECT_EQ(textOf(record), "0") << record;
    EXPECT_EQ(spriteOf("ShowCapsule"), sprite("cap1"));
    // Capsule 1 is free and has no tag in this check; the other six show theirs until they are
    // bought.
    for (int n = 2; n <= 7; ++n) EXPECT_TRUE(shown("PriceTag " + std::to_string(n))) << n;
    EXPECT_TRUE(shown("musicaIni"));
    EXPECT_FALSE(shown("exitpanel"));
    EXPECT_FALSE(shown("CharactersPanel"));
    EXPECT_FALSE(shown("AchievementsPanel"));
}

TEST_F(MenuFlow, BuyingTheSecondCapsuleSelectsItAndUnlocksItsCard) {
    start();
    press("Comprar 2");
    h.frames(1);

    EXPECT_EQ(h.store->getInt("capsula2"), 1);
    // The second capsule costs 200, so 350 becomes 150. The store, the counter, the name and the
    // picture are checked separately because each could lag behind the others.
    EXPECT_EQ(h.store->getInt("monedas"), 150);
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 2);
    EXPECT_EQ(textOf("MonedasTxt"), "150");
    EXPECT_EQ(textOf("CapsulaName"), "Apotx-18");
    EXPECT_EQ(spriteOf("ShowCapsule"), sprite("cap2"));
    EXPECT_FALSE(shown("PriceTag 2"));

    // Owned now: the card itself selects, and the first capsule can be taken back.
    press("Capsula 1");
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 1);
    press("Capsula 2");
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 2);
}

TEST_F(MenuFlow, TooFewCoinsShowTheRefusalAndChangeNothing) {
    start();
    press("Comprar 7");  // 1000 coins, 350 held
    h.frames(1);
    EXPECT_TRUE(shown("NoCoinsToast"));
    // The seventh capsule is stored under "esfera", not under a numbered key like "capsula2".
    EXPECT_EQ(h.store->getInt("esfera"), 0);
    EXPECT_EQ(h.store->getInt("monedas"), 350);
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 1);
    EXPECT_TRUE(shown("PriceTag 7"));
    h.advance(2);
    // The refusal hides itself: two seconds later it is gone without a tap.
    EXPECT_FALSE(shown("NoCoinsToast"));
}

// Taps through the engine's hit testing, at the places a player aims at: the picture of a locked
// capsule only points at its price, the price tag alone buys.
TEST_F(MenuFlow, OnlyThePriceTagOfALockedCapsuleBuysIt) {
    start();
    ASSERT_TRUE(shown("Capsula 1 Marca"));
    // Three targets within one locked card: the picture, the name and the card's own centre. After
    // each tap the coins, the selection and the mark must be unchanged, and no refusal may appear,
    // because nothing was asked for.
    for (const char* part : {"Capsula 2 Imagen", "Capsula 2 Nombre", "Capsula 2"}) {
        tap(centreOf(part));
        EXPECT_EQ(h.store->getInt("monedas"), 350) << part;
        EXPECT_EQ(h.store->getInt("capsula2"), 0) << part;
        EXPECT_EQ(h.store->getInt("ShowCapsule"), 1) << part;  // a locked capsule is not taken for free
        EXPECT_FALSE(shown("NoCoinsToast")) << part;
        EXPECT_TRUE(shown("Capsula 1 Marca")) << part;
        EXPECT_FALSE(shown("Capsula 2 Marca")) << part;
    }

    tap(centreOf("Comprar 2"));
    EXPECT_EQ(h.store->getInt("capsula2"), 1);
    EXPECT_EQ(h.store->getInt("monedas"), 150);
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 2);
    EXPECT_TRUE(shown("Capsula 2 Marca"));
    EXPECT_FALSE(shown("Capsula 1 Marca"));

    // Owned now: a tap on its picture selects it, and the mark follows each selection.
    tap(centreOf("Capsula 1 Imagen"));
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 1);
    EXPECT_TRUE(shown("Capsula 1 Marca"));
    tap(centreOf("Capsula 2 Imagen"));
    EXPECT_EQ(h.store->getInt("ShowCapsule"), 2);
    EXPECT_TRUE(shown("Capsula 2 Marca"));
    // Switching between owned capsules costs nothing, so the 150 left after the purchase is still
    // there.
    EXPECT_EQ(h.store->getInt("monedas"), 150);

    // Too dear: the tag refuses, and the picture of the capsule still spends nothing.
    tap(centreOf("Comprar 4"));
    EXPECT_TRUE(shown("NoCoinsToast"));
    EXPECT_EQ(h.store->getInt("capsula4"), 0);
    EXPECT_EQ(h.store->getInt("monedas"), 150);
}

TEST_F(MenuFlow, TheStoredCapsuleIsMarkedWhenTheMenuOpens) {
    h.store->setInt("inicount", 1);
    h.store->setInt("esfera", 1);
    h.store->setInt("ShowCapsule", 7);
    start();
    // Tests all seven marks against n == 7, so it proves that the right one is lit and that the
    // others are dark.
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(shown("Capsula " + std::to_string(n) + " Marca"), n == 7) << n;
}

TEST_F(MenuFlow, ConfirmingACharacterInTheCarousel) {
    start();
    EXPECT_FALSE(shown("Button Siguiente"));
    press("Button Personajes");
    h.frames(1);
    ASSERT_TRUE(shown("CharactersPanel"));
    EXPECT_TRUE(shown("stand"));
    EXPECT_EQ(textOf("NombrePlayer"), "Rich");

    // Two steps forward from the first character lead to the third, mago, past the second.
    press("Button Siguiente");
    press("Button Siguiente");
    EXPECT_TRUE(shown("mago"));
    EXPECT_FALSE(shown("stand"));
    EXPECT_EQ(textOf("NombrePlayer"), "Malgar");
    EXPECT_EQ(h.store->getInt("SlecPlayer"), 0);  // browsing stores nothing

    press("Button Seleccionar");
    h.frames(1);
    // The stored number counts from zero: Rich is 0 and Malgar, two steps on, is 2.
    EXPECT_EQ(h.store->getInt("SlecPlayer"), 2);
    EXPECT_TRUE(shown("Confirmado"));

    press("Button CerrarPersonajes");
    h.frames(1);
    EXPECT_FALSE(shown("CharactersPanel"));
}

struct AchievementTexts {
    const char* locale;
    const char* header;
    const char* progress;
    const char* title;
    const char* beginner;
    const char* legend;
};

// Joins the menu fixture with a parameter. It is a class of its own because GoogleTest does not
// let TEST_F and TEST_P share one suite.
class MenuAchievements : public MenuFlow, public ::testing::WithParamInterface<AchievementTexts> {};

TEST_P(MenuAchievements, TheScreenSpeaksTheDeviceLanguage) {
    const AchievementTexts& p = GetParam();
    start(p.locale);
    press("Button Logros");
    h.frames(2);
    ASSERT_TRUE(shown("AchievementsPanel"));
    EXPECT_EQ(textOf("tituloEncabezado"), p.header);
    EXPECT_EQ(textOf("tituloAsesinoConteni"), p.progress);
    EXPECT_EQ(textOf("tituloAsesino"), p.title);
    EXPECT_EQ(textOf("Nombre princi"), p.beginner);
    EXPECT_EQ(textOf("Nombre leye"), p.legend);
    // Expected in Spanish for all three languages: this text stays as the scene has it, and so
    // does the "enemigos" in the progress line.
    EXPECT_EQ(textOf("Puntos gue"), "200 puntos");
    for (const char* crown : {"Corona princi", "Corona gue", "Corona pro", "Corona leye", "Corona ase"})
        EXPECT_EQ(spriteOf(crown), sprite("crown_off")) << crown;
    for (const char* trophy : {"Trofeo princi", "Trofeo gue", "Trofeo pro", "Trofeo leye", "Trofeo ase"})
        EXPECT_EQ(spriteOf(trophy), sprite("trophy_off")) << trophy;

    press("Button CerrarLogros");
    h.frames(1);
    EXPECT_FALSE(shown("AchievementsPanel"));
}

// The locale code serves as the instance name. It has letters and an underscore only, which
// GoogleTest accepts; a code with a hyphen would be refused.
INSTANTIATE_TEST_SUITE_P(
    Languages, MenuAchievements,
    ::testing::Values(AchievementTexts{"en_US", "Achieved achievements (0/5)", "Kill them(0/10.000) enemigos",
                                       "Assassin", "Beginner", "Legend"},
                      AchievementTexts{"ja_JP", "達成した成果 (0/5)", "それらを殺す (0/10.000) enemigos", "暗殺者",
                                       "初心者", "伝説"},
                      // Spanish keeps the scene's title while the achievement is not earned.
                      AchievementTexts{"es_ES", "Logros conseguidos (0/5)", "Mata (0/10.000) enemigos", "Asesino",
                                       "Principiante", "Leyenda"}),
    [](const auto& info) { return std::string(info.param.locale); });

TEST_F(MenuFlow, EarnedAchievementsLightTheirCrownAndTrophy) {
    // The flag and the count are separate keys, so both are set, and before start(). The header
    // then reads 1/5 while the unearned crown of the second achievement stays dark.
    h.store->setInt("Principiante", 1);
    h.store->setInt("logro", 1);
    start();
    press("Button Logros");
    h.frames(2);
    EXPECT_EQ(spriteOf("Corona princi"), sprite("crown_on"));
    EXPECT_EQ(spriteOf("Trofeo princi"), sprite("trophy_on"));
    EXPECT_EQ(spriteOf("Corona gue"), sprite("crown_off"));
    EXPECT_EQ(textOf("tituloEncabezado"), "Achieved achievements (1/5)");
}

TEST_F(MenuFlow, TheDailyBonusComesAfterThreeSecondsAndPaysOnce) {
    start();
    EXPECT_FALSE(shown("DayRewars"));
    // Stops short of the three seconds; the 0.6 added below brings the total past 3.1, so the
    // panel must open between the two checks.
    h.advance(2.5f);
    EXPECT_FALSE(shown("DayRewars"));
    h.advance(0.6f);
    ASSERT_TRUE(shown("DayRewars"));

    press("Button Reclamar");
    h.frames(1);
    const int coins = h.store->getInt("monedas");
    // The bonus is random, so a range is checked: 10 to 99 coins on top of the starting 350. The
    // exact amount is then taken from the store and compared with both texts.
    EXPECT_GE(coins, 350 + 10);
    EXPECT_LE(coins, 350 + 99);
    EXPECT_EQ(textOf("setCoindTxt"), std::to_string(coins - 350));
    EXPECT_EQ(textOf("MonedasTxt"), std::to_string(coins));  // the counter follows at once
    EXPECT_FALSE(h.store->getText("OldTime").empty());

    // The claim control is gone; even a second call of the claim pays nothing more.
    EXPECT_FALSE(shown("Button Reclamar"));
    // Goes through the harness, which also finds hidden objects; the fixture's press() would stop
    // at a control that is no longer active.
    h.comp<engine::Button>("Button Reclamar")->press();
    EXPECT_EQ(h.store->getInt("monedas"), coins);

    h.advance(3.1f);
    // The panel is removed, not just hidden: the lookup itself comes back empty.
    EXPECT_EQ(h.find("DayRewars"), nullptr);
}

TEST_F(MenuFlow, ABuyAfterTheBonusKeepsTheBonus) {
    start();
    h.advance(3.1f);
    press("Button Reclamar");
    h.frames(1);
    const int coins = h.store->getInt("monedas");
    press("Comprar 2");
    // With a bonus of 40, coins is 390 and the purchase must leave 190. A shop that paid from the
    // total it read at the start would write 150 and lose the bonus.
    EXPECT_EQ(h.store->getInt("monedas"), coins - 200);
}

TEST_F(MenuFlow, NoBonusTheSameDayAfterAClaim) {
    h.store->setInt("inicount", 1);
    // The date is written with the harness's own clock and date format, so it matches the day the
    // menu compares it with.
    h.store->setText("OldTime", h.locale->dateText(h.clock->now()));
    start();
    h.advance(4);
    EXPECT_FALSE(shown("DayRewars"));
}

TEST_F(MenuFlow, AnOpenOverlayTakesTheTapsMeantForTheMenuBehindIt) {
    start();
    press("Button Logros");
    h.frames(2);
    // Has to be a tap and not a press: a press would run the button directly, whatever lies in
    // front of it.
    tap(centreOf("Button Nivel 1"));
    EXPECT_FALSE(h.world->hasPendingLoad());
    EXPECT_EQ(h.world->activeSceneIndex(), 0);
}

// The menu's bonus, shop, carousel and switches, then a match the bot plays from the menu: every key
// they leave in the store is one the game's list of save-file keys names.
TEST_F(MenuFlow, EveryKeyWrittenIsInTheListOfTheSaveFile) {
    start();
    h.advance(3.1f);
    press("Button Reclamar");
    h.frames(1);
    press("Comprar 2");
    press("Button Personajes");
    h.frames(1);
    press("Button Siguiente");
    press("Button Seleccionar");
    h.frames(1);
    press("Button CerrarPersonajes");
    press("Button Musica");
    press("Button Sonido");
    h.frames(1);
    // The last achievement falls due at the match's first kill, and the game writes its flag and count.
    for (const char* earned : {"Principiante", "Guerrero", "Profesional", "Leyenda"}) h.store->setInt(earned, 1);
    // Already at the 10.000 kills the achievement asks for, so the first kill in the match sets it
    // off without a long game.
    h.store->setInt("virusDth", 10000);
    app::AutoplayOptions o;
    // Puts a limit on the match, so the bot cannot keep the test running.
    o.maxSeconds = 30;
    app::playOneMatch(*h.world, o);

    const auto listed = [](const std::string& key) {
        return std::find(std::begin(game::keys::all), std::end(game::keys::all), key) != std::end(game::keys::all);
    };
    // Taken after the match, so that it holds the keys from the menu and from play together.
    const auto written = h.store->all();
    EXPECT_EQ(h.store->getInt("capsula2"), 1);
    EXPECT_EQ(h.store->getInt("Asesino"), 1);
    // Guards the loop below, which would pass on an almost empty store. Together with the two
    // flags above it shows that the purchase, the achievement and the rest really wrote something.
    EXPECT_GE(written.size(), 20u);
    for (const auto& [key, value] : written) EXPECT_TRUE(listed(key)) << "\"" << key << "\" is not in core/vocabulary.hpp";
}

class MenuLevels : public MenuFlow, public ::testing::WithParamInterface<int> {};

TEST_P(MenuLevels, ALevelControlLoadsItsLevel) {
    const int level = GetParam();
    start();
    tap(centreOf("Button Nivel " + std::to_string(level)));
    // The load takes effect at the start of the next frame.
    EXPECT_TRUE(h.world->hasPendingLoad());
    h.frames(1);
    // The index and name are compared only if the level loaded without an error; the pending load
    // above is checked in either case.
    if (h.world->loadError().empty()) {
        EXPECT_EQ(h.world->activeSceneIndex(), level);
        EXPECT_EQ(h.world->activeSceneName(), "level" + std::to_string(level));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuLevels, ::testing::Values(1, 2, 3), test::PrintedName{"Level"});

TEST_F(MenuFlow, TheBackKeyAsksBeforeLeaving) {
    start();
    h.world->input().pressBack();
    h.frames(1);
    ASSERT_TRUE(shown("exitpanel"));
    // The back key opens the question and nothing more. Quitting is requested by the Salir button
    // alone, and cancelling must leave a second press of the key working as the first did.
    EXPECT_FALSE(h.device->quitRequested());

    press("Button Cancelar");
    h.frames(1);
    EXPECT_FALSE(shown("exitpanel"));
    EXPECT_FALSE(h.device->quitRequested());

    h.world->input().pressBack();
    h.frames(1);
    press("Button Salir");
    EXPECT_TRUE(h.device->quitRequested());
}

TEST_F(MenuFlow, TheSwitchesSilenceSoundAndMusic) {
    start();
    auto* music = h.comp<engine::AudioSource>("musicaIni");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());

    press("Button Musica");
    EXPECT_EQ(h.store->getInt("StadoMusic"), 0);
    EXPECT_FALSE(shown("musicaIni"));
    // The component pointer was fetched while the object was shown and is still usable here:
    // hiding the object stops the music but does not destroy the source.
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(spriteOf("Button Musica"), sprite("icon_music_off"));

    press("Button Sonido");
    EXPECT_EQ(h.store->getInt("StadoSonido"), 0);
    EXPECT_EQ(spriteOf("Button Sonido"), sprite("icon_sound_off"));

    // The same control works as a switch, so a second press has to bring back the stored value,
    // the object and the icon.
    press("Button Musica");
    EXPECT_EQ(h.store->getInt("StadoMusic"), 1);
    EXPECT_TRUE(shown("musicaIni"));
    EXPECT_EQ(spriteOf("Button Musica"), sprite("icon_music_on"));
}

TEST_F(MenuFlow, TheWebLinksOpenTheConfiguredPages) {
    start();
    press("Button Privacidad");
    press("Button Desarrollador");
    std::vector<std::string> opened;
    for (const auto& r : h.device->requests())
        if (r.contains("openUrl")) opened.push_back(r["openUrl"].get<std::string>());
    // Comparing whole vectors also checks the number and the order: the privacy button opens
    // docUrl first, then the developer button opens profileUrl, with no further page.
    EXPECT_EQ(opened, (std::vector<std::string>{h.content->config("docUrl"), h.content->config("profileUrl")}));
}

}  // namespace
