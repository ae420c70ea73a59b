#include "sqlite_store.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "engine/utf8.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
constexpr int kBusyTimeoutMs = 2000;
enum Kind { kKindInt = 0, kKindText = 1 };

// What SQLite reports when the bytes on disk are not a database it can read. Everything else (a lock
// held too long, a folder without write permission) says nothing about the file itself.
bool isUnreadableFile(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db, int rc) {
    return db ? fmt::format("{} ({})", sqlite3_errmsg(db), rc) : fmt::format("{} ({})", sqlite3_errstr(rc), rc);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Reads every page of the file once. Garbage, a truncated file and a foreign database fail here
// rather than on some later read; on a store of a few dozen keys this costs well under a millisecond.
int quickCheck(sqlite3* db, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string result = text ? text : "";
            rc = result == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK) why = "integrity check: " + result;
        }
    }
    if (rc != SQLITE_OK && why.empty()) why = errorText(db, rc);
    sqlite3_finalize(stmt);
    return rc;
}

enum class Schema { Empty, Ours, Foreign };

// What the database holds: nothing yet, our one table, or something else (`why` says what). A
// database of some other program is never taken over, even one that happens to have a "prefs" table.
Schema schemaOf(sqlite3* db, int& rc, std::string& why) {
    std::vector<std::string> objects;
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        objects.push_back(fmt::format("{} \"{}\"", type ? type : "?", name ? name : "?"));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        why = errorText(db, rc);
        return Schema::Foreign;
    }
    rc = SQLITE_OK;
    if (objects.empty()) return Schema::Empty;
    if (objects.size() > 1 || objects[0] != "table \"prefs\"") {
        why = "it is another database: it holds " + objects[0];
        for (size_t i = 1; i < objects.size() && i < 3; ++i) why += ", " + objects[i];
        if (objects.size() > 3) why += fmt::format(" and {} more", objects.size() - 3);
        return Schema::Foreign;
    }
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        columns.emplace_back(name ? name : "");
        if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(stmt, 5) == 1;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        why = errorText(db, rc);
        return Schema::Foreign;
    }
    rc = SQLITE_OK;
    if (columns != std::vector<std::string>{"key", "kind", "ivalue", "tvalue"} || !keyIsPrimary) {
        why = "it is another database: its table \"prefs\" has other columns";
        return Schema::Foreign;
    }
    return Schema::Ours;
}

// A URI that opens the main file alone, read-only and without locks: SQLite then never touches the
// -wal and -shm files, which it would otherwise replay into the file or delete on close.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            uri += char(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

sqlite3* openImmutable(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(immutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

std::uintmax_t sizeOr0(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Moves the file and the journal files that belong to it to one new name (only the journal files
// when `journalOnly`); nothing is deleted, so the player's data can still be recovered by hand.
bool setAside(const std::string& path, std::string& aside, std::string& why, bool journalOnly = false) {
    std::string base = path + ".bad-" + timestamp();
    aside = base;
    for (int n = 2; fs::exists(aside) || fs::exists(aside + "-wal"); ++n) aside = fmt::format("{}-{}", base, n);
    std::error_code ec;
    fs::rename(journalOnly ? path + "-wal" : path, journalOnly ? aside + "-wal" : aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    }
    return true;
}

// The value a stored row holds; false, with `why` saying what is wrong, when it holds none the game
// could use: an integer slot without a 32-bit integer, a text slot without UTF-8 text.
bool rowValue(sqlite3_stmt* row, StoreValue& value, std::string& why) {
    const char* kSlotTypes[] = {"?", "an integer", "a real number", "a text", "a blob", "nothing"};
    const bool kindIsInteger = sqlite3_column_type(row, 1) == SQLITE_INTEGER;
    const int kind = sqlite3_column_int(row, 1);
    if (!kindIsInteger || (kind != kKindInt && kind != kKindText)) {
        why = "is of no kind this game writes";
        return false;
    }
    const int slot = kind == kKindInt ? 2 : 3;
    const int type = sqlite3_column_type(row, slot);
    if (kind == kKindInt) {
        if (type != SQLITE_INTEGER) {
            why = fmt::format("holds {} where an integer belongs", kSlotTypes[type]);
            return false;
        }
        const int64_t n = sqlite3_column_int64(row, 2);
        if (n < INT32_MIN || n > INT32_MAX) {
            why = fmt::format("holds {}, which is outside 32 bits", n);
            return false;
        }
        value = int32_t(n);
        return true;
    }
    if (type != SQLITE_TEXT) {
        why = fmt::format("holds {} where a text belongs", kSlotTypes[type]);
        return false;
    }
    const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 3));
    std::string bytes(text ? text : "", size_t(sqlite3_column_bytes(row, 3)));
    if (!isValidUtf8(bytes)) {
        why = "holds a text that is not UTF-8";
        return false;
    }
    value = std::move(bytes);
    return true;
}

}  // namespace

std::unique_ptr<Store> openStore(const std::string& dataDir) { return SqliteStore::open(dataDir); }

std::unique_ptr<Store> openStoreReadOnly(const std::string& dataDir) { return SqliteStore::openReadOnly(dataDir); }

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& dataDir) {
    fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    std::unique_ptr<SqliteStore> store(new SqliteStore((dir / kFileName).string()));

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::warn(fmt::format("player data folder {} cannot be created ({}); player data is kept in memory "
                              "only for this run",
                              dir.string(), ec.message()));
        return store;
    }

    std::string why;
    OpenResult result = store->openFile(why);
    if (result == OpenResult::StrayJournal) {
        store->closeDb();
        std::string aside, moveWhy;
        if (!setAside(store->m_path, aside, moveWhy, true)) {
            Log::warn(fmt::format("player data file {} comes with a journal that is not its own ({}), which "
                                  "cannot be moved aside ({}); player data is kept in memory only for this run",
                                  store->m_path, why, moveWhy));
            return store;
        }
        Log::warn(fmt::format("player data file {} came with a journal that is not its own ({}); kept the "
                              "journal as {}-wal and opened the store without it",
                              store->m_path, why, aside));
        why.clear();
        result = store->openFile(why);
    }
    if (result == OpenResult::NotAStore || result == OpenResult::StrayJournal) {
        store->closeDb();
        std::string aside, moveWhy;
        if (!setAside(store->m_path, aside, moveWhy)) {
            Log::warn(fmt::format("player data file {} cannot be read as a store ({}) and cannot be moved "
                                  "aside ({}); player data is kept in memory only for this run",
                                  store->m_path, why, moveWhy));
            return store;
        }
        std::string freshWhy;
        if (store->openFile(freshWhy) == OpenResult::Ok) {
            Log::warn(fmt::format("player data file {} cannot be read as a store ({}); kept it as {} and "
                                  "started a fresh store",
                                  store->m_path, why, aside));
        } else {
            store->closeDb();
            Log::warn(fmt::format("player data file {} cannot be read as a store ({}); kept it as {}, but a "
                                  "fresh store cannot be created ({}); player data is kept in memory only "
                                  "for this run",
                                  store->m_path, why, aside, freshWhy));
        }
        return store;
    }
    if (result == OpenResult::Unwritable) {
        store->closeDb();
        std::string ignored;
        store->loadReadOnly(ignored);
        Log::warn(fmt::format("player data file {} cannot be written ({}); player data is kept in memory "
                              "only for this run",
                              store->m_path, why));
    }
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::openReadOnly(const std::string& dataDir) {
    fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    std::unique_ptr<SqliteStore> store(new SqliteStore((dir / kFileName).string()));
    std::string why;
    if (fs::exists(store->m_path) && !store->loadReadOnly(why))
        Log::warn(fmt::format("player data file {} cannot be read as a store ({}); nothing of it is read",
                              store->m_path, why));
    return store;
}

SqliteStore::~SqliteStore() { closeDb(); }

SqliteStore::OpenResult SqliteStore::openFile(std::string& why) {
    m_values.clear();
    // Judge the main file before a normal open can replay or delete the journal files of a bad one.
    bool judgeWithJournal = false;
    bool fileAloneIsOurs = false;
    if (fs::exists(m_path)) {
        if (sizeOr0(m_path) == 0 && sizeOr0(m_path + "-wal") > 0) {
            why = "the file is empty but has a journal";
            return OpenResult::NotAStore;
        }
        if (sqlite3* probe = openImmutable(m_path)) {
            int probeRc = quickCheck(probe, why);
            Schema schema = probeRc == SQLITE_OK ? schemaOf(probe, probeRc, why) : Schema::Foreign;
            sqlite3_close_v2(probe);
            if (isUnreadableFile(probeRc)) {
                // A checkpoint cut short (a kill, a full disk) leaves a main file that is incomplete on
                // its own while its journal still completes it: then only the two together can judge.
                if (sizeOr0(m_path + "-wal") == 0) return OpenResult::NotAStore;
                judgeWithJournal = true;
            } else if (probeRc == SQLITE_OK && schema == Schema::Foreign) {
                return OpenResult::NotAStore;
            }
            fileAloneIsOurs = probeRc == SQLITE_OK;
            why.clear();
        }
    }

    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = errorText(m_db, rc);
        return OpenResult::Unwritable;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // Until the file and its journal are judged good, closing must not checkpoint the journal into the
    // file and delete it: a file or a journal set aside stays as it was.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The open itself reads nothing, so it succeeds on any bytes at all; this is the first read.
    rc = quickCheck(m_db, why);
    if (rc != SQLITE_OK) return isUnreadableFile(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
    // Judged before anything is written: a database that is not ours is never changed.
    const Schema schema = schemaOf(m_db, rc, why);
    if (rc != SQLITE_OK) return isUnreadableFile(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
    if (schema == Schema::Foreign) {
        // The file alone is ours, so what is not is the journal beside it: a stray from elsewhere.
        if (fileAloneIsOurs && !judgeWithJournal && sizeOr0(m_path + "-wal") > 0) return OpenResult::StrayJournal;
        return OpenResult::NotAStore;
    }
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Unwritable;
    }

    // WAL with synchronous=NORMAL: a commit survives a crash of the app. Checkpoints are left to
    // checkpoint(), because an automatic one inside a write can stall a frame for milliseconds.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    if (rc != SQLITE_ROW) why = errorText(m_db, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return isUnreadableFile(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
    if (mode != "wal") {
        why = "the journal cannot be switched to WAL (" + mode + ")";
        return OpenResult::Unwritable;
    }
    rc = exec(m_db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = exec(m_db, "PRAGMA wal_autocheckpoint=0");
    if (rc == SQLITE_OK && schema == Schema::Empty)
        rc = exec(m_db,
                  "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                  "ivalue INTEGER, tvalue TEXT) WITHOUT ROWID");
    if (rc != SQLITE_OK) {
        why = errorText(m_db, rc);
        return isUnreadableFile(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
    }

    if (!loadValues(m_db, why)) return OpenResult::NotAStore;
    rc = sqlite3_prepare_v3(m_db,
                            "INSERT INTO prefs(key, kind, ivalue, tvalue) VALUES(?1, ?2, ?3, ?4) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
                            "tvalue = excluded.tvalue",
                            -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
    if (rc != SQLITE_OK) {
        why = errorText(m_db, rc);
        return OpenResult::NotAStore;
    }
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

bool SqliteStore::loadValues(sqlite3* db, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, tvalue FROM prefs", -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        const auto* keyBytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string key(keyBytes ? keyBytes : "", size_t(sqlite3_column_bytes(stmt, 0)));
        StoreValue value;
        std::string wrong;
        if (rowValue(stmt, value, wrong)) {
            m_values.insert_or_assign(std::move(key), std::move(value));
        } else {
            // Left in the file as it is until the game writes the key; the game reads the default.
            Log::warnOnce(fmt::format("store.type:{}", key),
                          fmt::format("store key \"{}\" {}; it reads as its default until the game writes it",
                                      toValidUtf8(key), wrong));
        }
    }
    if (rc != SQLITE_DONE) {
        why = errorText(db, rc);
        m_values.clear();
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool SqliteStore::loadReadOnly(std::string& why) {
    // Values already saved stay readable even when nothing new can be saved. A plain read-only open
    // sees the journal too, but needs its index file; in a folder that cannot be written there may be
    // none, and then the main file alone still holds everything up to the last checkpoint.
    enum class Read { Loaded, Foreign, Failed };
    auto load = [&](sqlite3* db) {
        int rc = quickCheck(db, why);
        const Schema schema = rc == SQLITE_OK ? schemaOf(db, rc, why) : Schema::Foreign;
        if (rc != SQLITE_OK) return Read::Failed;
        if (schema == Schema::Foreign) return Read::Foreign;
        return schema == Schema::Empty || loadValues(db, why) ? Read::Loaded : Read::Failed;
    };
    // Without a journal the main file holds everything, and reading it alone creates no journal files.
    sqlite3* db = nullptr;
    Read read = Read::Failed;
    if (fs::exists(m_path + "-wal") &&
        sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        read = load(db);
    }
    sqlite3_close_v2(db);
    if (read == Read::Failed && fs::exists(m_path)) {
        if (sqlite3* immutable = openImmutable(m_path)) {
            why.clear();
            read = load(immutable);
            sqlite3_close_v2(immutable);
        }
    }
    return read == Read::Loaded;
}

void SqliteStore::closeDb() {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

int32_t SqliteStore::getInt(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return 0;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    Log::warnOnce(fmt::format("store.type:{}", key),
                  fmt::format("store key \"{}\" holds a text; read as an integer it gives 0", key));
    return 0;
}

std::string SqliteStore::getText(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return {};
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    Log::warnOnce(fmt::format("store.type:{}", key),
                  fmt::format("store key \"{}\" holds an integer; read as a text it gives \"\"", key));
    return {};
}

void SqliteStore::setInt(std::string_view key, int32_t value) {
    auto [it, inserted] = m_values.insert_or_assign(std::string(key), value);
    markUnsaved(it->first);
    save();
}

void SqliteStore::setText(std::string_view key, std::string_view value) {
    auto [it, inserted] = m_values.insert_or_assign(std::string(key), std::string(value));
    markUnsaved(it->first);
    save();
}

void SqliteStore::setValues(std::span<const StoreEntry> entries) {
    for (const StoreEntry& e : entries) {
        auto [it, inserted] = m_values.insert_or_assign(std::string(e.key), e.value);
        markUnsaved(it->first);
    }
    save();
}

void SqliteStore::markUnsaved(const std::string& key) {
    if (m_db) m_unsaved.insert(key);
}

void SqliteStore::save() {
    if (!m_db || m_unsaved.empty()) return;
    // One key is one autocommitted statement. More keys are one transaction: values written together
    // reach the file together, and so do earlier ones that a full disk held back.
    const bool grouped = m_unsaved.size() > 1;
    int rc = grouped ? exec(m_db, "BEGIN IMMEDIATE") : SQLITE_OK;
    for (auto it = m_unsaved.begin(); rc == SQLITE_OK && it != m_unsaved.end(); ++it)
        rc = upsert(*it, m_values.find(*it)->second);
    if (grouped && rc == SQLITE_OK) rc = exec(m_db, "COMMIT");
    if (rc == SQLITE_OK) {
        m_unsaved.clear();
        return;
    }
    const std::string why = errorText(m_db, rc);
    // Some errors end the transaction by themselves; any other is ended here, keeping nothing of it.
    if (!sqlite3_get_autocommit(m_db)) exec(m_db, "ROLLBACK");
    Log::warnOnce(fmt::format("store.write:{}", m_path),
                  fmt::format("player data cannot be saved to {} ({}); values are kept in memory for this run",
                              m_path, why));
}

int SqliteStore::upsert(const std::string& key, const StoreValue& value) {
    // The bound texts live in m_unsaved and m_values, which outlive the statement's step, so SQLite
    // need not copy them.
    sqlite3_bind_text(m_upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(m_upsert, 2, kKindInt);
        sqlite3_bind_int(m_upsert, 3, *i);
        sqlite3_bind_null(m_upsert, 4);
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_int(m_upsert, 2, kKindText);
        sqlite3_bind_null(m_upsert, 3);
        sqlite3_bind_text(m_upsert, 4, text.data(), int(text.size()), SQLITE_STATIC);
    }
    // Outside a transaction the statement commits by itself when the step reports DONE.
    int rc = sqlite3_step(m_upsert);
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteStore::checkpoint() {
    if (!m_db) return;
    save();
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace engine
