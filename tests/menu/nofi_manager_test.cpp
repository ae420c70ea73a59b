// The return reminder: one notification 24 hours after the last pause, in the reminder's language.
#include <gtest/gtest.h>

#include <string>

#include "menu/meta.hpp"
#include "support/harness.hpp"

namespace {

// Fixture for the tests below: gtest builds a new one per test, so the world, device and request
// log inside the harness start fresh.
class NofiManagerTest : public ::testing::Test {
protected:
    // Loads a scene whose one object carries the manager. The ASSERT ends only this helper, so a
    // load error is recorded but the calling test runs on.
    void open() {
        h.loadSceneJson(R"({"objects": [{"name": "Nofi", "components": [{"type": "NofiManager"}]}]})");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
    }
    test::Harness h;
};

TEST_F(NofiManagerTest, PauseResumePauseLeavesOneReminderADayAhead) {
    open();
    h.world->applicationPause(true);
    h.world->applicationPause(false);
    // The first pause left one reminder pending; the resume has to take it away before the second
    // pause adds its own.
    EXPECT_TRUE(h.device->pendingNotifications().empty());
    h.world->applicationPause(true);

    // A fatal check, because the next line indexes element 0.
    ASSERT_EQ(h.device->pendingNotifications().size(), 1u);
    const engine::Notification n = h.device->pendingNotifications()[0];
    // 24.0 * 3600.0 is 86400 seconds, one day.
    EXPECT_DOUBLE_EQ(n.delaySeconds, 24.0 * 3600.0);
    EXPECT_EQ(n.title, "Become a legend!");
    EXPECT_EQ(n.message, "Beat the best record.");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(n.smallIconColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(n.smallIcon, "bell");
    EXPECT_EQ(n.largeIcon, "app");

    // Every pause and resume cancels first.
    std::vector<std::string> kinds;
    // Each request is read as a JSON object whose first key names its kind.
    for (const auto& r : h.device->requests()) kinds.push_back(r.begin().key());
    // Pause gives cancel and schedule, resume gives cancel, and the second pause gives cancel and
    // schedule again: five requests in this order.
    const std::vector<std::string> expected = {"cancelAllNotifications", "scheduleNotification",
                                               "cancelAllNotifications", "cancelAllNotifications",
                                               "scheduleNotification"};
    EXPECT_EQ(kinds, expected);
}

TEST_F(NofiManagerTest, WithoutAManagerLoadedAPauseDoesNothing) {
    h.loadSceneJson(R"({"objects": [{"name": "Empty"}]})");
    h.frames(1);
    h.world->applicationPause(true);
    h.world->applicationPause(false);
    // Stricter than checking for pending reminders: even a cancel would show up here and fail.
    EXPECT_TRUE(h.device->requests().empty());
}

struct ReminderCase {
    const char* locale;
    const char* title;
    const char* message;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class NofiLanguageTest : public NofiManagerTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(NofiLanguageTest, TextsFollowTheSixLanguageRule) {
    // Set before the scene loads, so the manager meets this locale from its first frame.
    h.locale->setLocaleCode(GetParam().locale);
    open();
    h.world->applicationPause(true);
    ASSERT_EQ(h.device->pendingNotifications().size(), 1u);
    EXPECT_EQ(h.device->pendingNotifications()[0].title, GetParam().title);
    EXPECT_EQ(h.device->pendingNotifications()[0].message, GetParam().message);
    // Read through the class, without an instance: the title is also left in this static.
    EXPECT_EQ(game::NofiManager::Titulo, GetParam().title);
}

// The last six rows, from ja_JP on, expect the English texts as the fallback. Strings are compared
// exactly, so the missing full stops in the pt_BR and fr_FR messages count.
INSTANTIATE_TEST_SUITE_P(
    Languages, NofiLanguageTest,
    ::testing::Values(ReminderCase{"es_ES", "¡Conviértete en leyenda!", "Supera el mejor récord."},
                      ReminderCase{"en_US", "Become a legend!", "Beat the best record."},
                      ReminderCase{"pt_BR", "Torne-se uma lenda!", "Bata o melhor recorde"},
                      ReminderCase{"fr_FR", "Devenez une légende!", "Battre le meilleur record"},
                      ReminderCase{"it_IT", "Diventa una leggenda!", "Batti il miglior record."},
                      ReminderCase{"de_DE", "Werde eine Legende!", "Schlage die beste Platte."},
                      ReminderCase{"ja_JP", "Become a legend!", "Beat the best record."},
                      ReminderCase{"id_ID", "Become a legend!", "Beat the best record."},
                      ReminderCase{"ko_KR", "Become a legend!", "Beat the best record."},
                      ReminderCase{"zh", "Become a legend!", "Beat the best record."},
                      ReminderCase{"ru_RU", "Become a legend!", "Beat the best record."},
                      ReminderCase{"nl_NL", "Become a legend!", "Beat the best record."}));

}  // namespace
