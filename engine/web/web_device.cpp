/*
 * Passes device requests to browser calls written in JavaScript and keeps the reminder list in
 * memory, with a JSON copy in localStorage. The constructor reads that copy back; scheduling,
 * cancelling and poll() change the list and then write it out whole. poll() has to be called again
 * and again while the page is open, since nothing else here notices that a reminder has fallen
 * due.
 */
#include "web_device.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log.hpp"
#include "engine/notification_json.hpp"
#include "js_string.hpp"

namespace engine {

namespace {

using nlohmann::json;

EM_JS(int, pyx_vibrate, (int ms), {
    if (!navigator.vibrate) return 0;
    try {
        // The browser may refuse by returning false; that counts as no vibrator, the same as a
        // missing function or an exception.
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// The share sheet with the picture where the browser can share files; otherwise the picture is offered
// as a download and the text goes to the clipboard. The way taken is left in window.pyxaloLastShare.
// A picture the browser is still encoding is waited for.
EM_JS(void, pyx_share, (const char* pathPtr, const char* subjectPtr, const char* textPtr), {
    const path = UTF8ToString(pathPtr);
    const subject = UTF8ToString(subjectPtr);
    const text = UTF8ToString(textPtr);
    const encoding = path && window.pyxaloPngPending && window.pyxaloPngPending[path];
    if (encoding) {
        // The strings are JavaScript copies by now, so this late call does not need the C++
        // request to be alive.
        encoding.then(function() { shareNow(path, subject, text); });
        return;
    }
    shareNow(path, subject, text);

    function shareNow(path, subject, text) {
        let file = null;
        if (path) {
            try {
                const bytes = FS.readFile(path);
                const name = path.substring(path.lastIndexOf("/") + 1);
                file = new File([bytes], name, {type: "image/png"});
            } catch (e) {
                // An unreadable picture does not stop the share: the text still goes out through
                // the fallback.
                file = null;
            }
        }
        const record = function(way, error) {
            window.pyxaloLastShare = {way: way, subject: subject, text: text, file: file ? file.name : "",
                                      size: file ? file.size : 0, error: error || ""};
        };
        const fallback = function() {
            if (file) {
                const url = URL.createObjectURL(file);
                const a = document.createElement("a");
                a.href = url;
                a.download = file.name;
                document.body.appendChild(a);
                a.click();
                a.remove();
                // The download reads the blob after click() has returned, so the URL is kept for a
                // minute before it is released.
                setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
            }
            // Subject "A" and text "B" give two lines, A then B; without a subject the text stands
            // alone.
            const clip = subject ? subject + "\n" + text : text;
            if (clip && navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(clip).catch(function() {});
            record("download");
        };
        const data = {title: subject, text: text};
        // The share sheet is used only with a picture; text alone goes straight to the fallback.
        if (file && navigator.canShare && navigator.canShare({files: [file]})) {
            data.files = [file];
            // Noted before the promise settles; if sharing then fails, the fallback overwrites it
            // with "download".
            record("share-files");
            navigator.share(data).catch(function(e) {
                // AbortError means the player closed the sheet, which is a choice and must not
                // start a download.
                if (e && e.name === "AbortError") return;
                fallback();
            });
            return;
        }
        fallback();
    }
});

EM_JS(void, pyx_open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

// Returns a malloc'ed, zero-terminated UTF-8 copy that the caller owns, or null when the key is
// missing or storage cannot be reached.
EM_JS(char*, pyx_read_key, (const char* key), {
    let v = null;
    try {
        v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        v = null;
    }
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// setItem throws when storage is full or blocked; the reminders then last only as long as this
// page.
EM_JS(void, pyx_write_key, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    } catch (e) {
    }
});

// Permission can only be asked for during a gesture; without one, the next tap asks.
EM_JS(void, pyx_notification_permission, (), {
    if (!window.Notification || Notification.permission !== "default") return;
    const ask = function() {
        // Asked again here because one tap can fire both touchend and click, and each has its own
        // listener.
        if (Notification.permission === "default") Notification.requestPermission().catch(function() {});
    };
    if (navigator.userActivation && navigator.userActivation.isActive) {
        ask();
        return;
    }
    document.addEventListener("touchend", ask, {once: true, capture: true});
    document.addEventListener("click", ask, {once: true, capture: true});
});

// Every due reminder is noted in window.pyxaloShown, even when the browser may not show it.
EM_JS(int, pyx_notify, (const char* title, const char* message), {
    window.pyxaloShown = (window.pyxaloShown || []);
    window.pyxaloShown.push({title: UTF8ToString(title), message: UTF8ToString(message)});
    if (!window.Notification || Notification.permission !== "granted") return 0;
    try {
        // A notification replaces an earlier one with the same tag, so reminders do not pile up.
        new Notification(UTF8ToString(title), {body: UTF8ToString(message), tag: "pyxalo-reminder"});
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

// The clock is held by reference and must outlive the device.
WebDevice::WebDevice(const Clock& clock) : m_clock(clock) { load(); }

void WebDevice::load() {
    const std::string text = takeJsString(pyx_read_key(kNotificationsKey));
    if (text.empty()) return;
    // With exceptions off, broken text gives a discarded value, which is no array either, so one
    // test catches both cases.
    const json list = json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Log::warn(fmt::format("the pending reminders in localStorage \"{}\" cannot be read; starting with none",
                              kNotificationsKey));
        return;
    }
    for (const json& j : list) {
        // One damaged entry costs only that reminder.
        try {
            m_items.push_back(j.get<Notification>());
        } catch (const json::exception&) {
        }
    }
}

void WebDevice::save() const {
    const json list = m_items;
    // Invalid UTF-8 in a title or message becomes a replacement character; by default dump() would
    // throw.
    const std::string text = list.dump(-1, ' ', false, json::error_handler_t::replace);
    pyx_write_key(kNotificationsKey, text.c_str());
}

void WebDevice::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    if (!pyx_vibrate(milliseconds)) Log::warnOnce("no-vibrator", "no vibrator: this browser cannot vibrate");
}

void WebDevice::share(const ShareRequest& request) {
    pyx_share(request.filePath.c_str(), request.subject.c_str(), request.text.c_str());
}

void WebDevice::cancelAllNotifications() {
    if (m_items.empty()) return;
    m_items.clear();
    save();
}

void WebDevice::scheduleNotification(const Notification& n) {
    Notification stored = n;
    // Zero means no fixed time was given. At epoch 1000 a delay of 90.4 gives 1090; a negative
    // delay gives 1000, due at the next poll().
    if (stored.fireAtEpoch == 0)
        stored.fireAtEpoch = m_clock.epochSeconds() + int64_t(std::llround(std::max(0.0, n.delaySeconds)));
    m_items.push_back(std::move(stored));
    // Stable, so reminders for the same second are shown in the order they were scheduled.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Notification& a, const Notification& b) { return a.fireAtEpoch < b.fireAtEpoch; });
    save();
    pyx_notification_permission();
}

std::vector<Notification> WebDevice::pendingNotifications() const {
    const int64_t now = m_clock.epochSeconds();
    std::vector<Notification> out;
    // The opposite of the test in poll(): a reminder due this very second is no longer pending.
    for (const Notification& n : m_items)
        if (n.fireAtEpoch > now) out.push_back(n);
    return out;
}

void WebDevice::poll() {
    if (m_items.empty()) return;
    const int64_t now = m_clock.epochSeconds();
    bool changed = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->fireAtEpoch > now) {
            ++it;
            continue;
        }
        // Shown or not, a due reminder is dropped and never retried.
        if (!pyx_notify(it->title.c_str(), it->message.c_str()))
            Log::info("a reminder fell due, but this page may not show notifications");
        it = m_items.erase(it);
        changed = true;
    }
    if (changed) save();
}

void WebDevice::openUrl(const std::string& url) { pyx_open_url(url.c_str()); }

}  // namespace engine
