/*
 * Checks that scheduled notifications are kept in a JSON file in the data folder, drop out once
 * due, and that a damaged file or badly encoded text does not stop the list from working. Each
 * test gets a temporary folder, a clock that moves only when advanced, and a log sink that
 * collects lines. A second list opened on the same folder plays the part of the next run, showing
 * what reached the disk and not just memory.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settable_clock.hpp"
#include "engine/desktop/notification_list.hpp"
#include "engine/log.hpp"

namespace {

namespace fs = std::filesystem;

class NotificationListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pyxalo-notes-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer, and tmpl then names
        // the real folder.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = (fs::path(tmpl) / "data").string();  // not there yet: the first write makes it
        // The sink holds a pointer to this fixture, so TearDown has to put the old one back before
        // the fixture is gone.
        oldSink = engine::Log::setSink([this](engine::LogLevel, std::string_view l) { logs.emplace_back(l); });
    }
    void TearDown() override {
        engine::Log::setSink(std::move(oldSink));
        std::error_code ec;
        // dir is the "data" folder inside the temporary one, so its parent is what must go. With
        // an error code, a failed removal does not throw.
        fs::remove_all(fs::path(dir).parent_path(), ec);
    }
    // Leaves fireAtEpoch alone: schedule works it out from the delay and the clock.
    static engine::Notification reminder(double delay, std::string title) {
        engine::Notification n;
        n.delaySeconds = delay;
        n.title = std::move(title);
        n.message = "¡Vuelve! 戻ってきて";
        n.smallIconColor = {1, 0, 0, 1};
        n.smallIcon = "bell";
        n.largeIcon = "app";
        return n;
    }
    std::string dir;
    engine::SettableClock clock{engine::LocalDateTime{2024, 6, 3, 12, 0, 0}};
    std::vector<std::string> logs;
    engine::Log::Sink oldSink;
};

TEST_F(NotificationListTest, HoldsWhatWasScheduledAcrossRuns) {
    const int64_t now = clock.epochSeconds();
    {
        engine::NotificationList list(dir, clock);
        EXPECT_TRUE(list.pending().empty());
        list.schedule(reminder(86400, "Daily"));
        const engine::Notification stored = list.schedule(reminder(3600, "Soon"));
        EXPECT_EQ(stored.fireAtEpoch, now + 3600);
    }
    // The temporary file used for writing must not be left behind.
    EXPECT_FALSE(fs::exists(dir + "/notifications.json.tmp"));
    engine::NotificationList again(dir, clock);
    const auto pending = again.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].title, "Soon");  // soonest first
    EXPECT_EQ(pending[0].fireAtEpoch, now + 3600);
    EXPECT_EQ(pending[0].delaySeconds, 3600);
    EXPECT_EQ(pending[0].message, "¡Vuelve! 戻ってきて");
    EXPECT_EQ(pending[0].smallIconColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(pending[0].smallIcon, "bell");
    EXPECT_EQ(pending[0].largeIcon, "app");
    EXPECT_EQ(pending[1].title, "Daily");
    EXPECT_EQ(pending[1].fireAtEpoch, now + 86400);
}

TEST_F(NotificationListTest, CancelAllEmptiesItForGood) {
    {
        engine::NotificationList list(dir, clock);
        list.schedule(reminder(60, "A"));
        list.schedule(reminder(120, "B"));
        list.cancelAll();
        EXPECT_TRUE(list.pending().empty());
    }
    EXPECT_TRUE(engine::NotificationList(dir, clock).pending().empty());
}

TEST_F(NotificationListTest, FiredEntriesAreDropped) {
    engine::NotificationList list(dir, clock);
    list.schedule(reminder(60, "Minute"));
    list.schedule(reminder(7200, "Later"));
    // An entry whose time equals the present one counts as fired, not as pending.
    clock.advance(60);  // the first fires exactly now
    ASSERT_EQ(list.pending().size(), 1u);
    EXPECT_EQ(list.pending()[0].title, "Later");
    EXPECT_EQ(engine::NotificationList(dir, clock).pending().size(), 1u);
    // The clock is now 7260 seconds past the start, beyond the 7200 of the second entry.
    clock.advance(7200);
    EXPECT_TRUE(engine::NotificationList(dir, clock).pending().empty());
}

TEST_F(NotificationListTest, UnreadableFileStartsEmptyAndIsReplaced) {
    fs::create_directories(dir);
    // Three kinds of damage: text that is not JSON, JSON that is not an object, and an entry whose
    // title is a number. Each must cost exactly one log line.
    for (const char* junk : {"{not json", "[]", "{\"pending\": [{\"title\": 3}]}"}) {
        std::ofstream(dir + "/notifications.json") << junk;
        logs.clear();
        engine::NotificationList list(dir, clock);
        EXPECT_TRUE(list.pending().empty()) << junk;
        EXPECT_EQ(logs.size(), 1u) << junk;
        list.schedule(reminder(60, "Fresh"));
        EXPECT_EQ(engine::NotificationList(dir, clock).pending().size(), 1u) << junk;
    }
}

TEST_F(NotificationListTest, TextsThatAreNotUtf8AreSavedWithTheirBadBytesReplaced) {
    {
        engine::NotificationList list(dir, clock);
        // The byte ff never occurs in UTF-8, and c3 below opens a two-byte character but is
        // followed by a space. Each becomes EF BF BD, the replacement character U+FFFD, and the
        // text around it stays.
        engine::Notification n = reminder(3600, "Bec\xffome a legend!");
        n.message = "Beat\xc3 it";
        list.schedule(n);
    }
    const auto pending = engine::NotificationList(dir, clock).pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "Bec\xEF\xBF\xBDome a legend!");
    EXPECT_EQ(pending[0].message, "Beat\xEF\xBF\xBD it");
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(NotificationListTest, WithoutADataFolderItLivesInMemory) {
    engine::NotificationList list("", clock);
    list.schedule(reminder(60, "Kept"));
    EXPECT_EQ(list.pending().size(), 1u);
    EXPECT_TRUE(list.path().empty());
    // An empty folder name must not turn into a file in the working directory.
    EXPECT_FALSE(fs::exists("notifications.json"));
    EXPECT_TRUE(engine::NotificationList("", clock).pending().empty());
}

TEST_F(NotificationListTest, AFileOfAnEarlierVersionIsRead) {
    fs::create_directories(dir);
    // Only a time and a title are given, so absent fields must not get the entry refused. The time
    // lies a minute ahead, or the entry would be dropped as fired.
    std::ofstream(dir + "/notifications.json")
        << R"({"pending": [{"fireAtEpoch": )" << clock.epochSeconds() + 60 << R"(, "title": "Old"}]})";
    const auto pending = engine::NotificationList(dir, clock).pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "Old");
}

}  // namespace
