/*
 * Keeps pending notifications in memory and mirrors them to a JSON file whenever schedule() or
 * cancelAll() changes them. The constructor loads that file and drops what is already due, but
 * does not write the shorter list back. With an empty data folder m_path stays empty, which turns
 * save() into a no-op. Write failures are logged and not reported to the caller, so the list in
 * memory can be ahead of the file.
 */
#include "notification_list.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/json_text.hpp"
#include "engine/log.hpp"
#include "engine/notification_json.hpp"
#include "engine/utf8.hpp"

namespace engine {

NotificationList::NotificationList(std::string dataDir, const Clock& clock)
    : m_dataDir(std::move(dataDir)), m_clock(clock) {
    if (m_dataDir.empty()) return;
    m_path = (std::filesystem::path(m_dataDir) / "notifications.json").string();
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!isValidUtf8(text)) {
        // A hand edit or a damaged disk; the reminder is still worth keeping, its bad bytes are not.
        Log::warn(fmt::format("{}: bytes that are not UTF-8 read as U+FFFD", m_path));
        text = toValidUtf8(text);
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        for (const nlohmann::json& item : j.at("pending")) m_items.push_back(item.get<Notification>());
    } catch (const std::exception& e) {
        // An entry that fails to convert throws after earlier ones were added, so the partial list
        // is dropped.
        m_items.clear();
        Log::warn(fmt::format("{}: unreadable, starting with no pending notifications ({})", m_path, e.what()));
    }
    prune();
}

Notification NotificationList::schedule(const Notification& n) {
    Notification stored = n;
    // A positive fire time wins over the delay. Otherwise, at clock 1000 a delay of 2.5 rounds to
    // 3 and gives 1003, and a negative delay counts as 0.
    if (stored.fireAtEpoch <= 0)
        stored.fireAtEpoch = m_clock.epochSeconds() + int64_t(std::llround(std::max(0.0, n.delaySeconds)));
    // Pruning before the insertion means that even an entry already due is stored and saved;
    // pending() hides it and the next prune drops it.
    prune();
    m_items.push_back(stored);
    // Stable, so notifications with equal fire times keep the order they were scheduled in.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Notification& a, const Notification& b) { return a.fireAtEpoch < b.fireAtEpoch; });
    save();
    return stored;
}

void NotificationList::cancelAll() {
    m_items.clear();
    save();
}

std::vector<Notification> NotificationList::pending() const {
    const int64_t now = m_clock.epochSeconds();
    std::vector<Notification> out;
    for (const Notification& n : m_items)
        if (n.fireAtEpoch > now) out.push_back(n);
    return out;
}

void NotificationList::prune() {
    const int64_t now = m_clock.epochSeconds();
    std::erase_if(m_items, [now](const Notification& n) { return n.fireAtEpoch <= now; });
}

void NotificationList::save() const {
    if (m_path.empty()) return;
    const nlohmann::json doc = {{"pending", m_items}};
    std::error_code ec;
    // The result is not checked here: without the folder, opening the temporary file fails and is
    // logged below.
    std::filesystem::create_directories(m_dataDir, ec);
    // Written beside and renamed over, so a crash mid-write keeps the previous list whole.
    const std::string temp = m_path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << jsonText(doc, 2) << '\n';
        // Buffered bytes must reach the file before the check, or a full disk could go unnoticed
        // until after it.
        out.flush();
        if (!out) {
            Log::warnOnce("notifications-write", fmt::format("cannot write {}", temp));
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, m_path, ec);
    if (ec) {
        Log::warnOnce("notifications-write", fmt::format("cannot write {}: {}", m_path, ec.message()));
        std::filesystem::remove(temp, ec);
    }
}

}  // namespace engine
