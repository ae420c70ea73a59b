#pragma once
// The headless device: does nothing but write down each request, in the JSON form the scenario
// runner prints ({"vibrate": 53}, {"share": {...}}, {"quit": true}, ...). Reminders are also kept
// in the data folder's notification list, as on the desktop (in memory without a data folder).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device.hpp"
#include "engine/locale.hpp"
#include "../desktop/notification_list.hpp"

namespace engine {

class RecordingDevice final : public Device {
public:
    using Listener = std::function<void(const nlohmann::json&)>;

    RecordingDevice(std::string dataDir, const Clock& clock);

    void vibrate(int milliseconds) override;
    void share(const ShareRequest& request) override;
    void cancelAllNotifications() override;
    void scheduleNotification(const Notification& n) override;
    std::vector<Notification> pendingNotifications() const override;
    void openUrl(const std::string& url) override;
    void quit() override;
    bool quitRequested() const override { return m_quit; }
    bool isEditor() const override { return m_editor; }

    // Called with each request as it is made, after it is recorded.
    void setListener(Listener listener) { m_listener = std::move(listener); }
    // The scenario runner may ask to be treated as a development editor.
    void setEditor(bool editor) { m_editor = editor; }
    // Vibrations counted only, not written down: a recorded request is a JSON value, and so an
    // allocation, which a test of steady frames cannot have on every shield hit.
    void setRecordVibrations(bool record) { m_recordVibrations = record; }
    int vibrations() const { return m_vibrations; }

    const std::vector<nlohmann::json>& requests() const { return m_requests; }

private:
    void record(nlohmann::json request);

    NotificationList m_notifications;
    std::vector<nlohmann::json> m_requests;
    Listener m_listener;
    bool m_quit = false;
    bool m_editor = false;
    bool m_recordVibrations = true;
    int m_vibrations = 0;
};

}  // namespace engine
