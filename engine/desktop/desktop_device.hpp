#pragma once
// Device services on a desktop: a game controller's rumble for the vibrator, the clipboard and
// the picture viewer for the share sheet, the user's service manager and desktop notifications
// for reminders, the browser for web addresses. Each missing piece is said once and skipped.
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/device.hpp"
#include "engine/locale.hpp"
#include "notification_list.hpp"

struct _SDL_GameController;

namespace engine {

class DesktopDevice final : public Device {
public:
    // SDL's video must be up for the clipboard; the controller subsystem is started on the first
    // vibration. The reminder timers are named after `appName`.
    DesktopDevice(std::string dataDir, const Clock& clock, std::string appName);
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    void vibrate(int milliseconds) override;
    void share(const ShareRequest& request) override;
    void cancelAllNotifications() override;
    void scheduleNotification(const Notification& n) override;
    std::vector<Notification> pendingNotifications() const override;
    void openUrl(const std::string& url) override;
    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }

private:
    _SDL_GameController* controller();
    bool userTimers();
    pid_t spawn(const std::vector<std::string>& argv);
    void reapChildren();
    bool waitForStops();

    NotificationList m_notifications;
    std::string m_timerPrefix;  // "<app>-reminder-"
    _SDL_GameController* m_controller = nullptr;
    bool m_controllerInit = false;
    int m_userTimers = -1;  // -1 not probed yet, then 0 or 1
    int m_reminderCount = 0;
    std::vector<pid_t> m_children;
    std::vector<pid_t> m_stops;  // stops of reminder timers still running, among m_children
    bool m_quit = false;
};

}  // namespace engine
