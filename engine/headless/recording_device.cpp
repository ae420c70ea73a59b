/*
 * Turns each device call into a one-key JSON object and passes it to record(), which stores it and
 * then tells the listener. Calls that change state, such as quitting or notifications, do so
 * first, so a listener that queries the device sees the new state.
 */
#include "recording_device.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Whole numbers print as integers and floats with their shortest text (0.8, not
// 0.800000011920929), so expected outputs read the way the values were written.
nlohmann::json number(double v) {
    // Below 9e15 a double holds whole numbers exactly, so the cast loses nothing; the finite test
    // keeps infinity and NaN away from it.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return int64_t(v);
    return v;
}

nlohmann::json number(float v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) return int64_t(v);
    char buf[32];
    // to_chars gives the shortest text that reads back as the same float, and parsing that as a
    // double turns 0.8f into 0.8. One byte is held back for the terminator strtod needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v);
    if (ec != std::errc()) return double(v);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

RecordingDevice::RecordingDevice(std::string dataDir, const Clock& clock)
    : m_notifications(std::move(dataDir), clock) {}

void RecordingDevice::record(nlohmann::json request) {
    m_requests.push_back(std::move(request));
    // The listener gets a reference into the vector, so it must not keep it: a later request or
    // clearRequests() can invalidate it.
    if (m_listener) m_listener(m_requests.back());
}

void RecordingDevice::vibrate(int milliseconds) { record({{"vibrate", milliseconds}}); }

void RecordingDevice::share(const ShareRequest& r) {
    record({{"share", {{"file", r.filePath}, {"subject", r.subject}, {"text", r.text}}}});
}

void RecordingDevice::cancelAllNotifications() {
    m_notifications.cancelAll();
    record({{"cancelAllNotifications", true}});
}

void RecordingDevice::scheduleNotification(const Notification& n) {
    m_notifications.schedule(n);
    const Color& c = n.smallIconColor;
    // Records the delay as requested, not the computed fire time, so the output does not depend on
    // the clock.
    record({{"scheduleNotification",
             {{"delaySeconds", number(n.delaySeconds)},
              {"title", n.title},
              {"message", n.message},
              {"smallIconColor", {number(c.r), number(c.g), number(c.b), number(c.a)}},
              {"smallIcon", n.smallIcon},
              {"largeIcon", n.largeIcon}}}});
}

std::vector<Notification> RecordingDevice::pendingNotifications() const { return m_notifications.pending(); }

void RecordingDevice::openUrl(const std::string& url) { record({{"openUrl", url}}); }

void RecordingDevice::quit() {
    m_quit = true;
    record({{"quit", true}});
}

}  // namespace engine
