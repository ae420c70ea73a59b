#pragma once
// Device services: vibrator, share sheet, local notifications, web addresses, quitting.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace engine {

struct ShareRequest {
    std::string filePath;  // the attached file, full path, no content type
    std::string subject;
    std::string text;
};

struct Notification {
    int64_t fireAtEpoch = 0;  // seconds since the epoch at which it shows
    double delaySeconds = 0;  // the delay that was asked for
    std::string title;
    std::string message;
    Color smallIconColor;
    std::string smallIcon;   // "bell"
    std::string largeIcon;   // "app"
};

class Device {
public:
    virtual ~Device() = default;
    virtual void vibrate(int milliseconds) = 0;
    virtual void share(const ShareRequest& request) = 0;
    virtual void cancelAllNotifications() = 0;
    virtual void scheduleNotification(const Notification& n) = 0;
    virtual std::vector<Notification> pendingNotifications() const = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // True inside a development editor rather than on a device (the scenario runner counts as one
    // only when asked to).
    virtual bool isEditor() const { return false; }
};

// Does nothing with what it is asked, and keeps no reminder; only quitting is remembered.
class NullDevice final : public Device {
public:
    void vibrate(int) override {}
    void share(const ShareRequest&) override {}
    void cancelAllNotifications() override {}
    void scheduleNotification(const Notification&) override {}
    std::vector<Notification> pendingNotifications() const override { return {}; }
    void openUrl(const std::string&) override {}
    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }

private:
    bool m_quit = false;
};

}  // namespace engine
