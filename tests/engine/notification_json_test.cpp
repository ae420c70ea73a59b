/*
 * Converts notifications to JSON and back and checks what survives. The writing tests share the
 * sample that `reminder` builds, while the reading tests start from literal text. Reading is
 * strict about the fire time, which must be there and be a number, and lenient about the other
 * fields tried here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/notification_json.hpp"

namespace {

using nlohmann::json;

// Leaves the fire time unset; a test that needs one sets it on its own copy.
engine::Notification reminder() {
    engine::Notification n;
    n.delaySeconds = 1.5;
    n.title = "¿Dónde estás?";
    n.message = "戻ってきて";
    n.smallIconColor = {0.8f, 0.1f, 1, 1};
    n.smallIcon = "bell";
    n.largeIcon = "app";
    return n;
}

TEST(NotificationJson, AScheduledOneReadsBackAsItWas) {
    engine::Notification n = reminder();
    n.fireAtEpoch = 1717502400;
    const engine::Notification back = json(n).get<engine::Notification>();
    EXPECT_EQ(back.fireAtEpoch, n.fireAtEpoch);
    EXPECT_EQ(back.delaySeconds, n.delaySeconds);
    EXPECT_EQ(back.title, n.title);
    EXPECT_EQ(back.message, n.message);
    EXPECT_EQ(back.smallIconColor, n.smallIconColor);
    EXPECT_EQ(back.smallIcon, n.smallIcon);
    EXPECT_EQ(back.largeIcon, n.largeIcon);
}

TEST(NotificationJson, ARequestCarriesItsDelayAndNumbersAsWritten) {
    // nlohmann would print a widened 0.8f with its stray digits and a floating 1 as 1.0, so the
    // numbers have to be converted before they are stored.
    EXPECT_EQ(json(reminder()).dump(),
              R"({"delaySeconds":1.5,"largeIcon":"app","message":"戻ってきて","smallIcon":"bell",)"
              R"("smallIconColor":[0.8,0.1,1,1],"title":"¿Dónde estás?"})");
}

TEST(NotificationJson, ReadingTakesTheOlderNameAndRefusesNoFireTime) {
    EXPECT_EQ(json::parse(R"({"fireAtEpoch": 42, "title": "old"})").get<engine::Notification>().fireAtEpoch, 42);
    for (const char* bad : {R"({"title": "no time"})", R"({"fireAt": "soon"})", R"([1, 2])"})
        EXPECT_THROW(json::parse(bad).get<engine::Notification>(), json::exception) << bad;
}

TEST(NotificationJson, FieldsOfTheWrongKindFallBackToTheirDefaults) {
    const auto n = json::parse(R"({"fireAt": 7, "title": 3, "delaySeconds": "x", "smallIconColor": [1, "r", 0, 1]})")
                       .get<engine::Notification>();
    EXPECT_EQ(n.fireAtEpoch, 7);
    EXPECT_EQ(n.title, "");
    EXPECT_EQ(n.delaySeconds, 0);
    // One bad channel drops the whole colour, not just that channel.
    EXPECT_EQ(n.smallIconColor, engine::Notification{}.smallIconColor);
}

}  // namespace
