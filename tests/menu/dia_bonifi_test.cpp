// The daily bonus: when the panel is offered, the claim, and the menu's coin count after a claim.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.hpp"
#include "menu/menu.hpp"
#include "menu/meta.hpp"
#include "support/harness.hpp"

namespace {

// The panel starts hidden unless a test asks otherwise, so that showing it is the component's doing.
std::string bonusObjects(bool panelActive = false) {
    // Yields bare list entries without the enclosing brackets and with no comma at the end,
    // because kMenu brings its own leading comma. Gift is a child of Panel, so it goes when the
    // panel is removed.
    return std::string(R"({"name": "Panel", "active": )") + (panelActive ? "true" : "false") + R"(,
        "children": [{"name": "Gift", "components": [{"type": "Text", "text": "?"}]}]},
      {"name": "Bonus", "components": [{"type": "diaBonifi", "DayRewars": "Panel", "setCoindTxt": "Gift"}]})";
}

// Just enough menu to buy capsule 2 and show the coin total.
const char* kMenu = R"(,
  {"name": "Menu", "components": [{"type": "Menu", "moneyTotalTxt": "Coins", "cap1": "cap1", "cap2": "cap2",
     "imageMoney": ["T0", "T1", "T2", "T3", "T4", "T5", "T6"]}]},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "ShowCapsule", "components": [{"type": "Image"}]},
  {"name": "T0"}, {"name": "T1"}, {"name": "T2"}, {"name": "T3"}, {"name": "T4"}, {"name": "T5"}, {"name": "T6"})";

class DiaBonifiTest : public ::testing::Test {
protected:
    void open(bool withMenu = false, bool panelActive = false) {
        h.loadSceneJson(std::string(R"({"objects": [)") + bonusObjects(panelActive) + (withMenu ? kMenu : "") + "]}");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        // The component belongs to the scene just loaded, so the pointer is fetched anew on each
        // open(). The store lives in the harness and keeps its values, which is how a claim in one
        // scene reaches the next.
        bonus = h.comp<game::diaBonifi>("Bonus");
        ASSERT_NE(bonus, nullptr);
    }
    // Claims on the harness clock's day and leaves the scene.
    void claimOn(engine::LocalDateTime day) {
        h.clock->set(day);
        open();
        // There is no three-second wait here: a claim is accepted before the panel has been shown.
        bonus->RecivirRecompensa();
    }
    bool panelShown() const {
        // After a claim the panel is removed altogether and find() gives null, which counts as not
        // shown.
        engine::GameObject* p = h.find("Panel");
        return p && p->activeSelf();
    }
    std::string today() const { return h.locale->dateText(h.clock->now()); }

    test::Harness h;
    game::diaBonifi* bonus = nullptr;
};

TEST_F(DiaBonifiTest, FirstStartOffersThePanelThreeSecondsLater) {
    open();
    // Nothing is stored yet, so the old date is empty text and two spaces meet in the middle of
    // the line.
    EXPECT_TRUE(h.logged("Tiempo anterior:  Nuevo tiempo: Monday:June:2024"));
    // The two steps bracket the delay: still hidden at 2.9 s, shown by 3.1 s.
    h.advance(2.9f);
    EXPECT_FALSE(panelShown());
    h.advance(0.2f);
    EXPECT_TRUE(panelShown());
}

TEST_F(DiaBonifiTest, SameDateTextHidesThePanelAtStart) {
    h.store->setText("OldTime", "Monday:June:2024");
    open(false, true);
    EXPECT_FALSE(panelShown());
    h.advance(4);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(h.logged("Tiempo anterior: Monday:June:2024 Nuevo tiempo: Monday:June:2024"));
}

TEST_F(DiaBonifiTest, DifferentTextsLeaveAVisiblePanelAsItIs) {
    h.store->setText("OldTime", "Sunday:June:2024");
    open(false, true);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(h.logged("Tiempo anterior: Sunday:June:2024 Nuevo tiempo: Monday:June:2024"));
    h.advance(3.1f);
    EXPECT_TRUE(panelShown());
}

TEST_F(DiaBonifiTest, AClaimAddsTheBonusStoresTheDateAndRemovesThePanel) {
    h.store->setInt("monedas", 100);
    open();
    h.advance(3.1f);
    bonus->RecivirRecompensa();
    // The amount varies, so it is worked out from the store. The label must then show that same
    // number.
    const int added = h.store->getInt("monedas") - 100;
    EXPECT_GE(added, 10);
    EXPECT_LE(added, 99);
    EXPECT_EQ(h.comp<engine::Text>("Gift")->text, std::to_string(added));
    EXPECT_EQ(h.store->getText("OldTime"), "Monday:June:2024");
    h.advance(2.9f);
    // Looks for the object itself and not its active flag, since the panel is destroyed and not
    // merely hidden.
    EXPECT_NE(h.find("Panel"), nullptr);
    h.advance(0.2f);
    EXPECT_EQ(h.find("Panel"), nullptr);
}

TEST_F(DiaBonifiTest, OneOfferGrantsOneClaim) {
    h.store->setInt("monedas", 0);
    open();
    h.advance(3.1f);
    bonus->RecivirRecompensa();
    const int once = h.store->getInt("monedas");
    // On the new day the date texts differ, so the refusal must come from the offer being used up
    // and not from the date.
    h.clock->set({2024, 6, 4, 9, 0, 0});
    bonus->RecivirRecompensa();
    bonus->RecivirRecompensa();
    EXPECT_EQ(h.store->getInt("monedas"), once);
    EXPECT_EQ(h.comp<engine::Text>("Gift")->text, std::to_string(once));
    EXPECT_EQ(h.store->getText("OldTime"), "Monday:June:2024");
}

TEST_F(DiaBonifiTest, AClaimAfterMidnightStoresTheLaterDay) {
    h.clock->set({2024, 6, 3, 23, 59, 0});
    open();
    // The date is read at the claim. The scene opened on Monday at 23:59, yet the claim at 00:01
    // stores Tuesday.
    h.clock->set({2024, 6, 4, 0, 1, 0});
    bonus->RecivirRecompensa();
    EXPECT_EQ(h.store->getText("OldTime"), "Tuesday:June:2024");
}

struct DayCase {
    engine::LocalDateTime later;
    bool offered;
};

// TEST_P needs a fixture that carries the parameter, and this one keeps the helpers of
// DiaBonifiTest.
class DiaBonifiDayTest : public DiaBonifiTest, public ::testing::WithParamInterface<DayCase> {};

// Only weekday, month and year are compared: the same weekday of the same month blocks the bonus.
TEST_P(DiaBonifiDayTest, OfferedWhenWeekdayMonthOrYearDiffersFromTheLastClaim) {
    claimOn({2024, 6, 3, 12, 0, 0});  // a Monday
    h.clock->set(GetParam().later);
    open();
    h.advance(3.1f);
    EXPECT_EQ(panelShown(), GetParam().offered);
}

// 10 June 2024 gives Monday:June:2024 again, just like 3 June, so nothing is offered. 1 July
// differs in the month alone and 2 June 2025 in the year alone, and each is enough.
INSTANTIATE_TEST_SUITE_P(Days, DiaBonifiDayTest,
                         ::testing::Values(DayCase{{2024, 6, 3, 18, 0, 0}, false},   // same day, later
                                           DayCase{{2024, 6, 4, 12, 0, 0}, true},    // Tuesday
                                           DayCase{{2024, 6, 10, 12, 0, 0}, false},  // Monday a week on
                                           DayCase{{2024, 6, 24, 12, 0, 0}, false},
                                           DayCase{{2024, 7, 1, 12, 0, 0}, true},    // Monday, July
                                           DayCase{{2025, 6, 2, 12, 0, 0}, true}));  // Monday, next year

TEST_F(DiaBonifiTest, AnotherLanguageMakesAnotherDateText) {
    claimOn({2024, 6, 3, 12, 0, 0});
    // The clock stays on the day of the claim, so the language is the one thing that changes.
    h.locale->setLocaleCode("de_DE");
    open();
    h.advance(3.1f);
    EXPECT_TRUE(panelShown());
}

TEST_F(DiaBonifiTest, AClaimRefreshesTheOpenMenu) {
    // Marks the first start as done. Otherwise the menu would write its opening coins over the 40.
    h.store->setInt("inicount", 1);
    h.store->setInt("monedas", 40);
    open(true);
    auto* menu = h.comp<game::Menu>("Menu");
    ASSERT_EQ(menu->monedas, 40);
    h.advance(3.1f);
    h.logs.clear();
    bonus->RecivirRecompensa();
    EXPECT_EQ(menu->monedas, h.store->getInt("monedas"));
    EXPECT_GT(menu->monedas, 40);
    EXPECT_EQ(h.comp<engine::Text>("Coins")->text, std::to_string(menu->monedas));
    EXPECT_EQ(h.logs.size(), 7u);  // the menu's refresh
}

TEST_F(DiaBonifiTest, ABuyAfterAClaimKeepsTheBonus) {
    h.store->setInt("inicount", 1);
    // Five short of the price of 200. The smallest bonus, 10, makes 205, so the purchase succeeds
    // if the menu counts the bonus and is refused if it still goes by 195.
    h.store->setInt("monedas", 195);
    open(true);
    h.advance(3.1f);
    bonus->RecivirRecompensa();
    const int bonusCoins = h.store->getInt("monedas") - 195;
    h.comp<game::Menu>("Menu")->ComprarCapsula2();
    EXPECT_EQ(h.store->getInt("capsula2"), 1);
    EXPECT_EQ(h.store->getInt("monedas"), 195 + bonusCoins - 200);
}

}  // namespace
