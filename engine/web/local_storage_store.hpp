#pragma once
// The player data store in the browser's localStorage: key "pyxalo:" + key, value the JSON text
// {"i": n} for an integer or {"t": "text"} for a text. Every value is read into memory when the store
// opens; each write goes to localStorage at once, which the browser keeps across reloads and crashes of
// the page. A group of values goes in one call that nothing else can interrupt, and all of it or none
// of it stays when localStorage refuses one. When localStorage refuses (private mode, quota, storage turned off) the store keeps running
// from memory and says so once; persistent() tells the page, which tells the player.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store.hpp"

namespace engine {

class LocalStorageStore final : public Store {
public:
    static constexpr std::string_view kPrefix = "pyxalo:";

    // Reads every "pyxalo:" entry of localStorage; entries that are not a value of ours are removed
    // (they read as their defaults) and reported once. A localStorage that refuses a first small write
    // makes a store in memory from the start.
    static std::unique_ptr<LocalStorageStore> open();

    int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    std::string getText(std::string_view key) const override;
    void setText(std::string_view key, std::string_view value) override;
    using Store::setValues;
    void setValues(std::span<const StoreEntry> entries) override;
    std::map<std::string, StoreValue, std::less<>> all() const override { return m_memory.all(); }

    // False once a write was refused or there is no localStorage: from then on values live in memory only.
    bool persistent() const { return m_persistent; }

private:
    LocalStorageStore() = default;
    void write(std::span<const StoreEntry> entries);

    MemoryStore m_memory;
    bool m_persistent = true;
};

}  // namespace engine
