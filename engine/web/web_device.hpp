#pragma once
// Device services in the browser: navigator.vibrate, the Web Share API (with the picture where the
// browser can share files, else a download of the picture and the text on the clipboard), a new tab
// for web addresses, and reminders.
//
// The web has no scheduler that wakes a closed page, so a reminder is a pending record in
// localStorage ("pyxalo-notifications"); it is shown through the Notification API when it falls due
// while the page is open (poll()), and the next visit finds it still pending otherwise.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/device.hpp"
#include "engine/locale.hpp"

namespace engine {

class WebDevice final : public Device {
public:
    static constexpr const char* kNotificationsKey = "pyxalo-notifications";

    explicit WebDevice(const Clock& clock);

    void vibrate(int milliseconds) override;
    void share(const ShareRequest& request) override;
    void cancelAllNotifications() override;
    void scheduleNotification(const Notification& n) override;
    std::vector<Notification> pendingNotifications() const override;
    void openUrl(const std::string& url) override;
    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }

    // Shows the reminders that are due and drops them from the list.
    void poll();

private:
    void load();
    void save() const;

    const Clock& m_clock;
    std::vector<Notification> m_items;
    bool m_quit = false;
};

}  // namespace engine
