/*
 * Checks that the recording device turns a request into one JSON object, which it keeps in a list
 * and hands to a listener, and that notifications scheduled through it also land in the data
 * folder. A table pairs calls with the exact JSON expected, and a parameterized test runs each row
 * on a fresh folder, clock and device. A separate test opens the folder again after the first
 * device is gone.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/settable_clock.hpp"
#include "engine/desktop/notification_list.hpp"
#include "engine/headless/recording_device.hpp"

namespace {

namespace fs = std::filesystem;

struct RequestCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(engine::Device&)> act;
    // Compared character by character with dump(), so it has no spaces and its keys stand in
    // alphabetical order, as nlohmann::json sorts them.
    const char* json;
};
// GoogleTest finds this by argument lookup and shows the name instead of the bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }


engine::Notification reminder() {
    engine::Notification n;
    n.delaySeconds = 86400;
    n.title = "Pyxalo";
    n.message = "Tu premio diario te espera";
    n.smallIconColor = {1, 0, 0, 1};
    n.smallIcon = "bell";
    n.largeIcon = "app";
    return n;
}

const RequestCase kCases[] = {
    {"vibrate", [](engine::Device& d) { d.vibrate(53); }, R"({"vibrate":53})"},
    {"share", [](engine::Device& d) { d.share({"/data/shot.png", "Pyxalo", "I scored 120!"}); },
     R"({"share":{"file":"/data/shot.png","subject":"Pyxalo","text":"I scored 120!"}})"},
    {"cancel", [](engine::Device& d) { d.cancelAllNotifications(); }, R"({"cancelAllNotifications":true})"},
    {"schedule", [](engine::Device& d) { d.scheduleNotification(reminder()); },
     R"({"scheduleNotification":{"delaySeconds":86400,"largeIcon":"app","message":"Tu premio diario te espera",)"
     R"("smallIcon":"bell","smallIconColor":[1,0,0,1],"title":"Pyxalo"}})"},
    {"scheduleFractions",
     [](engine::Device& d) {
         engine::Notification n = reminder();
         n.delaySeconds = 1.5;
         // 0.8f widened to double would print as 0.800000011920929, but the expected text has 0.8.
         // Whole numbers likewise appear without a decimal point.
         n.smallIconColor = {0.8f, 0.25f, 0.1f, 1};
         d.scheduleNotification(n);
     },
     R"({"scheduleNotification":{"delaySeconds":1.5,"largeIcon":"app","message":"Tu premio diario te espera",)"
     R"("smallIcon":"bell","smallIconColor":[0.8,0.25,0.1,1],"title":"Pyxalo"}})"},
    {"openUrl", [](engine::Device& d) { d.openUrl("https://example.org/game"); },
     R"({"openUrl":"https://example.org/game"})"},
    {"quit", [](engine::Device& d) { d.quit(); }, R"({"quit":true})"},
};

class RecordingDeviceTest : public ::testing::TestWithParam<RequestCase> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pyxalo-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    engine::SettableClock clock{engine::LocalDateTime{2024, 6, 3, 12, 0, 0}};
};

TEST_P(RecordingDeviceTest, PrintsEachRequestAsJson) {
    engine::RecordingDevice device(dir, clock);
    std::vector<std::string> heard;
    device.setListener([&](const nlohmann::json& j) { heard.push_back(j.dump()); });
    GetParam().act(device);
    // Stops here unless there is exactly one request, so the index below is valid.
    ASSERT_EQ(device.requests().size(), 1u);
    EXPECT_EQ(device.requests()[0].dump(), GetParam().json);
    EXPECT_EQ(heard, std::vector<std::string>{GetParam().json});
}

INSTANTIATE_TEST_SUITE_P(Requests, RecordingDeviceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Written with TEST_F although the fixture takes parameters, so it runs once and must not call
// GetParam.
TEST_F(RecordingDeviceTest, LeavesTheReminderPendingInTheDataFolder) {
    {
        engine::RecordingDevice device(dir, clock);
        EXPECT_FALSE(device.quitRequested());
        // Cancelling with nothing scheduled must do no harm to what follows.
        device.cancelAllNotifications();
        device.scheduleNotification(reminder());
        ASSERT_EQ(device.pendingNotifications().size(), 1u);
        EXPECT_EQ(device.pendingNotifications()[0].fireAtEpoch, clock.epochSeconds() + 86400);
        // Only records the wish to quit; the process goes on.
        device.quit();
        EXPECT_TRUE(device.quitRequested());
    }
    // The first device no longer exists, so what this list shows was read from the folder.
    engine::NotificationList list(dir, clock);
    ASSERT_EQ(list.pending().size(), 1u);
    EXPECT_EQ(list.pending()[0].message, "Tu premio diario te espera");
    engine::RecordingDevice next(dir, clock);
    EXPECT_EQ(next.pendingNotifications().size(), 1u);
    next.cancelAllNotifications();
    EXPECT_TRUE(engine::NotificationList(dir, clock).pending().empty());
}

}  // namespace
