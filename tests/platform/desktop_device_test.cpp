// Reminders on a desktop: the tools of the user's service manager, as the device runs them. Stand-in
// tools on PATH write down each call, one line with every argument in brackets.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/desktop/desktop_device.hpp"
#include "engine/settable_clock.hpp"

namespace {

namespace fs = std::filesystem;

class DesktopReminderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pyxalo-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "run" / "systemd");
        std::ofstream(dir / "run" / "systemd" / "private");
        // Stopping takes a moment, as it does over the bus; starting a timer is written down at once.
        tool("systemctl", "sleep 0.3");
        tool("systemd-run", "");
        tool("notify-send", "");
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void tool(const std::string& name, const std::string& first) {
        const fs::path p = dir / "bin" / name;
        std::ofstream(p) << "#!/bin/sh\n"
                         << first << "\n"
                         << "line=" << name << "\nfor a; do line=\"$line [$a]\"; done\n"
                         << "echo \"$line\" >> '" << (dir / "calls").string() << "'\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // The calls written down once `count` of them have finished (or after five seconds).
    std::vector<std::string> calls(size_t count) const {
        std::vector<std::string> lines;
        for (int i = 0; i < 500 && lines.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines.clear();
            std::ifstream in(dir / "calls");
            for (std::string l; std::getline(in, l);) lines.push_back(l);
        }
        return lines;
    }
    static engine::Notification reminder(std::string title, std::string message) {
        engine::Notification n;
        n.delaySeconds = 24 * 3600;
        n.title = std::move(title);
        n.message = std::move(message);
        return n;
    }

    fs::path dir;
    std::string oldPath;
    engine::SettableClock clock;
};

// Resume, then pause: both stops of the old timers end before the new timer is started, so neither
// can stop the new one; a title or message that starts with "-" reaches the desktop as text; the
// timers carry the application's name.
TEST_F(DesktopReminderTest, StopsFinishBeforeTheNewTimerAndTextsAreNeverOptions) {
    engine::DesktopDevice device((dir / "data").string(), clock, "testgame");
    device.cancelAllNotifications();
    device.cancelAllNotifications();
    device.scheduleNotification(reminder("-u critical", "--help"));
    const std::vector<std::string> lines = calls(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "systemctl [--user] [stop] [testgame-reminder-*.timer]");
    EXPECT_EQ(lines[1], "systemctl [--user] [stop] [testgame-reminder-*.timer]");
    EXPECT_EQ(lines[2].rfind("systemd-run [--user] [--quiet] [--unit=testgame-reminder-", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("[notify-send] [--icon=dialog-information] [--] [-u critical] [--help]"),
              std::string::npos)
        << lines[2];
    ASSERT_EQ(device.pendingNotifications().size(), 1u);
    EXPECT_EQ(device.pendingNotifications()[0].title, "-u critical");
}

}  // namespace
