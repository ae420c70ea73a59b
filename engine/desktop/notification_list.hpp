#pragma once
// The pending local notifications, kept in "notifications.json" in the data folder so that they
// outlive the process the way a phone's scheduled notifications do. Both the desktop and the
// headless device keep their reminders here; without a data folder they live in memory only.
#include <string>
#include <vector>

#include "engine/device.hpp"
#include "engine/locale.hpp"

namespace engine {

class NotificationList final {
public:
    // Reads the list left by an earlier run; a missing or unreadable file gives an empty list
    // (an unreadable one is reported once). An empty `dataDir` keeps the list in memory.
    NotificationList(std::string dataDir, const Clock& clock);

    // Adds `n`; its fire time is `clock + delaySeconds` unless it already carries one.
    // Returns the notification as stored.
    Notification schedule(const Notification& n);
    void cancelAll();
    // The notifications that have not fired yet, soonest first.
    std::vector<Notification> pending() const;

    // Empty for a list kept in memory.
    const std::string& path() const { return m_path; }

private:
    void prune();
    void save() const;

    std::string m_dataDir;
    std::string m_path;
    const Clock& m_clock;
    std::vector<Notification> m_items;
};

}  // namespace engine
