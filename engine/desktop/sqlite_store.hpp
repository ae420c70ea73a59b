#pragma once
// The player data store on one SQLite file. Every value is held in memory from the open on, so reads
// never touch the file; each write is committed before it returns (a group of values in one
// transaction), so a value whose write returned survives a crash of the app. When the file cannot be
// written the store keeps working from memory.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public Store {
public:
    // Opens or creates `dataDir`/prefs.sqlite3. Never fails: a file that is not a readable store of
    // ours (damaged, or another program's database) is renamed aside to "prefs.sqlite3.bad-<time>"
    // with its journal files and a fresh one starts; a journal of another database beside a good
    // store goes aside alone; a folder or file that cannot be written leaves a store that runs from
    // memory. Each of these is logged in one line, and so is every stored value of the wrong kind
    // (it reads as the key's default).
    static std::unique_ptr<SqliteStore> open(const std::string& dataDir);
    // Reads `dataDir`/prefs.sqlite3 without writing anything there (see openStoreReadOnly).
    static std::unique_ptr<SqliteStore> openReadOnly(const std::string& dataDir);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    std::string getText(std::string_view key) const override;
    void setText(std::string_view key, std::string_view value) override;
    using Store::setValues;
    void setValues(std::span<const StoreEntry> entries) override;
    std::map<std::string, StoreValue, std::less<>> all() const override { return m_values; }
    // A passive checkpoint: copies what it can from the journal without waiting for readers.
    void checkpoint() override;

    // False once the store runs from memory only (nothing written from then on reaches the file).
    bool persistent() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

private:
    explicit SqliteStore(std::string path) : m_path(std::move(path)) {}
    enum class OpenResult { Ok, NotAStore, StrayJournal, Unwritable };
    OpenResult openFile(std::string& why);
    bool loadValues(sqlite3* db, std::string& why);
    bool loadReadOnly(std::string& why);
    void closeDb();
    void markUnsaved(const std::string& key);
    void save();
    int upsert(const std::string& key, const StoreValue& value);

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::map<std::string, StoreValue, std::less<>> m_values;
    // Keys whose value the file does not hold yet: those of the write under way, and any whose
    // write failed (a full disk), which go again, in the same transaction, with the next write.
    std::set<std::string, std::less<>> m_unsaved;
};

}  // namespace engine
