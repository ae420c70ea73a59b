/*
 * Turns each device request into a JSON value, stores it and hands it to the listener, if one is
 * set. Reminders go to the notification list first, so a listener that asks for the pending ones
 * sees the change already made.
 */
#include "recording_device.hpp"

#include "engine/notification_json.hpp"

namespace engine {

RecordingDevice::RecordingDevice(std::string dataDir, const Clock& clock)
    : m_notifications(std::move(dataDir), clock) {}

void RecordingDevice::record(nlohmann::json request) {
    m_requests.push_back(std::move(request));
    // Passes the stored element, since `request` has been moved from.
    if (m_listener) m_listener(m_requests.back());
}

void RecordingDevice::vibrate(int milliseconds) {
    // Counted even when recording is off, in which case no JSON value is built.
    ++m_vibrations;
    if (m_recordVibrations) record({{"vibrate", milliseconds}});
}

void RecordingDevice::share(const ShareRequest& r) {
    record({{"share", {{"file", r.filePath}, {"subject", r.subject}, {"text", r.text}}}});
}

void RecordingDevice::cancelAllNotifications() {
    m_notifications.cancelAll();
    record({{"cancelAllNotifications", true}});
}

void RecordingDevice::scheduleNotification(const Notification& n) {
    m_notifications.schedule(n);
    record({{"scheduleNotification", n}});
}

std::vector<Notification> RecordingDevice::pendingNotifications() const { return m_notifications.pending(); }

void RecordingDevice::openUrl(const std::string& url) { record({{"openUrl", url}}); }

void RecordingDevice::quit() {
    m_quit = true;
    record({{"quit", true}});
}

}  // namespace engine
