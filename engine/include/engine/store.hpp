#pragma once
// The persistent player data store: a flat map from text keys to one 32-bit integer or one text.
// Reads are served from memory; each write is committed before it returns.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using StoreValue = std::variant<int32_t, std::string>;

// One key and the value a grouped write gives it.
struct StoreEntry {
    std::string_view key;
    StoreValue value;
};

class Store {
public:
    virtual ~Store() = default;
    // A key never written reads 0; a key that holds a text reads 0 as an integer.
    virtual int32_t getInt(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, int32_t value) = 0;
    // A key never written reads ""; a key that holds an integer reads "" as a text.
    virtual std::string getText(std::string_view key) const = 0;
    virtual void setText(std::string_view key, std::string_view value) = 0;
    // Writes every entry in one commit: a crash leaves all of them stored or none. For the keys
    // that one step of the game changes together, so that no state between two of them is ever
    // what a later run finds. An entry later in the list wins over an earlier one with its key.
    virtual void setValues(std::span<const StoreEntry> entries) = 0;
    void setValues(std::initializer_list<StoreEntry> entries) { setValues(std::span(entries.begin(), entries.size())); }
    // Every stored key with its value, sorted by key.
    virtual std::map<std::string, StoreValue, std::less<>> all() const = 0;
    // Moves the journal into the main file; called off the frame path (scene loads, pause, exit).
    virtual void checkpoint() {}
};

// A store that lives only in memory (tests, and the fallback when no file can be written).
class MemoryStore final : public Store {
public:
    int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    std::string getText(std::string_view key) const override;
    void setText(std::string_view key, std::string_view value) override;
    using Store::setValues;
    void setValues(std::span<const StoreEntry> entries) override;
    std::map<std::string, StoreValue, std::less<>> all() const override { return m_values; }

private:
    std::map<std::string, StoreValue, std::less<>> m_values;
};

// Opens (or creates) the SQLite store "prefs.sqlite3" in `dataDir`. A file that cannot be read as a
// store is renamed aside and a fresh one starts; a folder that cannot be written gives a store that
// keeps running from memory. Both cases are logged once. Never returns null.
std::unique_ptr<Store> openStore(const std::string& dataDir);
// Reads the store of `dataDir` and changes nothing there: no file is created, nothing is set aside,
// so it serves while a running game holds the folder. What it cannot read is left out, with one line
// saying so. Writes to it stay in memory. Never returns null.
std::unique_ptr<Store> openStoreReadOnly(const std::string& dataDir);

}  // namespace engine
