#include "local_storage_store.hpp"

#include <emscripten.h>

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/json_text.hpp"
#include "engine/log.hpp"
#include "js_string.hpp"

namespace engine {

namespace {

// Every entry of ours as one JSON object {key: stored text}; null when localStorage is not there.
EM_JS(char*, pyx_storage_read_all, (const char* prefix), {
    const pre = UTF8ToString(prefix);
    let out = null;
    try {
        const s = window.localStorage;
        out = {};
        for (let i = 0; i < s.length; i++) {
            const k = s.key(i);
            if (k !== null && k.startsWith(pre)) out[k.substring(pre.length)] = s.getItem(k);
        }
    } catch (e) {
        // Drops entries gathered before the throw, so the caller gets either the full set or null.
        out = null;
    }
    if (out === null) return 0;
    const text = JSON.stringify(out);
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

// Whether localStorage takes a write at all (private browsing in some browsers, a full quota).
EM_JS(int, pyx_storage_probe, (), {
    try {
        window.localStorage.setItem("pyxalo-probe", "1");
        window.localStorage.removeItem("pyxalo-probe");
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, pyx_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

// Writes the [name, text] pairs of a JSON array, all or none: a refusal puts back what was there.
// One call runs to its end before the page can do anything else, close included.
// (Plain index loops: Emscripten's minifier mangles a destructuring for-of.)
EM_JS(int, pyx_storage_write, (const char* entries), {
    const list = JSON.parse(UTF8ToString(entries));
    const before = [];
    try {
        const s = window.localStorage;
        for (let i = 0; i < list.length; i++) {
            before.push(s.getItem(list[i][0]));
            s.setItem(list[i][0], list[i][1]);
        }
        return 1;
    } catch (e) {
        try {
            const s = window.localStorage;
            for (let i = 0; i < before.length; i++) {
                if (before[i] === null) s.removeItem(list[i][0]);
                else s.setItem(list[i][0], before[i]);
            }
        } catch (e2) {
        }
        return 0;
    }
});

}  // namespace

std::unique_ptr<LocalStorageStore> LocalStorageStore::open() {
    std::unique_ptr<LocalStorageStore> store(new LocalStorageStore());
    const std::string prefix(kPrefix);
    const std::string text = takeJsString(pyx_storage_read_all(prefix.c_str()));
    if (text.empty()) {
        store->m_persistent = false;
        Log::warn("no localStorage in this browser: player data is kept in memory only while the page is open");
        return store;
    }
    if (!pyx_storage_probe()) {
        store->m_persistent = false;
        Log::warn("localStorage refuses writes (full, or private browsing): player data is kept in memory only while the page is open");
    }
    const nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
    if (!entries.is_object()) return store;
    std::string removed;
    for (const auto& [key, raw] : entries.items()) {
        const nlohmann::json v = raw.is_string() ? nlohmann::json::parse(raw.get<std::string>(), nullptr, false)
                                                 : nlohmann::json();
        if (v.is_object() && v.size() == 1 && v.contains("i") && v["i"].is_number_integer()) {
            const auto n = v["i"].get<int64_t>();
            if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
                store->m_memory.setInt(key, int32_t(n));
                continue;
            }
        } else if (v.is_object() && v.size() == 1 && v.contains("t") && v["t"].is_string()) {
            store->m_memory.setText(key, v["t"].get<std::string>());
            continue;
        }
        // A damaged value reads as the key's default from now on, this visit and the next.
        pyx_storage_remove((prefix + key).c_str());
        removed += removed.empty() ? key : ", " + key;
    }
    if (!removed.empty())
        Log::warn(fmt::format("localStorage held values under \"{}\" that are not player data; removed, they read as "
                              "their defaults: {}",
                              prefix, removed));
    return store;
}

int32_t LocalStorageStore::getInt(std::string_view key) const { return m_memory.getInt(key); }

std::string LocalStorageStore::getText(std::string_view key) const { return m_memory.getText(key); }

void LocalStorageStore::setInt(std::string_view key, int32_t value) { setValues({{key, value}}); }

void LocalStorageStore::setText(std::string_view key, std::string_view value) {
    setValues({{key, std::string(value)}});
}

void LocalStorageStore::setValues(std::span<const StoreEntry> entries) {
    m_memory.setValues(entries);
    write(entries);
}

void LocalStorageStore::write(std::span<const StoreEntry> entries) {
    if (!m_persistent) return;
    nlohmann::json list = nlohmann::json::array();
    for (const StoreEntry& e : entries) {
        nlohmann::json v;
        if (const auto* i = std::get_if<int32_t>(&e.value)) v["i"] = *i;
        else v["t"] = std::get<std::string>(e.value);
        // Invalid UTF-8 in a text is replaced rather than thrown on: a value must never stop the game.
        list.push_back({fmt::format("{}{}", kPrefix, e.key), jsonText(v)});
    }
    if (pyx_storage_write(jsonText(list).c_str())) return;
    m_persistent = false;
    Log::warn("localStorage refused a write (full or turned off): player data is kept in memory only from now on");
}

}  // namespace engine
