/*
 * Exercises the SQLite-backed key/value store on real files in a fresh temporary folder per test,
 * and the choice of the data folder from environment variables. The usual path is that a store is
 * opened, written and closed in an inner scope, the files are then altered from outside, and a
 * second open shows what survived. The store fixture also collects log lines of level Warn and
 * above, so tests check how often the store complains as well as what it returns. Parameterized
 * suites run one such path over tables of damaged, foreign or odd databases. Steps that change
 * process-wide state for good, such as dropped privileges, resource limits or a kill, happen in a
 * forked child.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/desktop/data_dir.hpp"
#include "engine/desktop/sqlite_store.hpp"
#include "engine/log.hpp"

namespace fs = std::filesystem;
using engine::SqliteStore;
using engine::StoreValue;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// that care check for existence separately.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before the
// next step opens it.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the database file at `p` with SQLite itself, as another program or a hand edit would.
void sql(const fs::path& p, const std::string& statements) {
    sqlite3* db = nullptr;
    // ASSERT_EQ needs a function that returns void. A failure leaves this helper, not the test
    // that called it.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so SQLite must free it; sqlite3_free accepts the null left by
    // a successful run.
    sqlite3_free(error);
    // Closing the last connection to a database in WAL mode folds its journal into the main file,
    // so the next step finds the change there.
    sqlite3_close(db);
}

// Directory iteration has no fixed order; sorting makes two listings comparable with ==.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process; returns what the child reported, "" when all its checks held.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    // The child leaves through _exit on every path. Returning would run the rest of the test and
    // TearDown a second time, deleting the folder under the parent. Failed gtest checks in the
    // child would not reach the parent either, which is why the body reports with a string.
    if (pid == 0) {
        close(fds[0]);
        std::string report = body();
        if (!report.empty() && write(fds[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    // The parent must drop its own write end, or the read loop below would never see end of file.
    close(fds[1]);
    std::string report;
    char buf[512];
    // The pipe is drained before waitpid. With the order swapped, a report larger than the pipe's
    // buffer would block the child in write while the parent waits for it to exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that crashes before it writes would otherwise leave an empty report, which means
    // success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child did not exit cleanly)";
    return report;
}

// Gives a test its own folder and log capture. The fixture must outlive the sink it installs,
// since the lambda holds this; TearDown puts the old sink back first.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // picked.
        char tmpl[] = "/tmp/pyxalo-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        engine::Log::resetOnce();
        m_oldSink = engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            // The view is copied into a string here, as its characters need not outlive the call.
            // Lines below Warn are dropped, so an empty m_lines means no warnings, not no logging.
            if (level >= engine::LogLevel::Warn) m_lines.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::setSink(std::move(m_oldSink));
        // A child may have taken write permission from the folder, and its entries cannot be
        // removed without it.
        chmod(m_dir.c_str(), 0700);
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Works on the same folder at each call, so calling it after the previous store is gone is a
    // reopen.
    std::unique_ptr<SqliteStore> open() { return SqliteStore::open(m_dir.string()); }
    fs::path file() const { return m_dir / "prefs.sqlite3"; }
    // The files a bad store was renamed to; each bad-<time> name may carry a -wal or -shm suffix.
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename().string().rfind("prefs.sqlite3.bad-", 0) == 0) out.push_back(e.path());
        // Tests index into this order. A name sorts before its own extensions, so one bad store
        // gives the main file at 0, -shm at 1 and -wal at 2.
        std::sort(out.begin(), out.end());
        return out;
    }
    size_t linesContaining(std::string_view text) const {
        // Counts lines that hold the text, not occurrences: a line that has it twice counts once.
        return size_t(std::count_if(m_lines.begin(), m_lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    fs::path m_dir;
    // After a fork the child appends to its own copy, so lines logged there must be checked there.
    std::vector<std::string> m_lines;
    engine::Log::Sink m_oldSink;
};

// Opening alone creates the file, and reading a missing key is ordinary: it gives 0 or an empty
// text without a warning.
TEST_F(StoreTest, KeysNeverWrittenReadAsDefaults) {
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("monedas"), 0);
    EXPECT_EQ(store->getText("OldTime"), "");
    EXPECT_TRUE(store->all().empty());
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(StoreTest, CreatesMissingParentFolders) {
    auto store = SqliteStore::open((m_dir / "a" / "b").string());
    store->setInt("x", 1);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(fs::exists(m_dir / "a" / "b" / "prefs.sqlite3"));
}

TEST_F(StoreTest, OneTypePerKey) {
    {
        auto store = open();
        store->setInt("monedas", 350);
        EXPECT_EQ(store->getText("monedas"), "");
        EXPECT_EQ(store->getText("monedas"), "");
        EXPECT_EQ(linesContaining("\"monedas\""), 1u) << "the wrong-type read warns once per key";
        EXPECT_EQ(store->getInt("monedas"), 350) << "a wrong-type read leaves the value alone";

        // A write of the other type replaces the entry instead of adding a second one, so the
        // integer read afterwards falls back to 0, also after a reopen.
        store->setText("monedas", "many");
        EXPECT_EQ(store->getText("monedas"), "many");
        EXPECT_EQ(store->getInt("monedas"), 0);
        EXPECT_EQ(store->all().at("monedas"), StoreValue(std::string("many")));
    }
    auto reopened = open();
    EXPECT_EQ(reopened->all().at("monedas"), StoreValue(std::string("many")));
    EXPECT_EQ(reopened->getInt("monedas"), 0);
}

TEST_F(StoreTest, ValuesPersistAcrossReopen) {
    // Keys and texts that would break SQL built by hand, and the integer extremes.
    const std::map<std::string, StoreValue, std::less<>> values = {
        {"monedas", int32_t(350)},
        {"min", int32_t(INT32_MIN)},
        {"max", int32_t(INT32_MAX)},
        {"OldTime", std::string("понедельник:июня:2024")},
        {"empty", std::string()},
        {"it's", std::string("'); DROP TABLE prefs; --")},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"日本", std::string("月曜日:6月:2024")},
    };
    {
        auto store = open();
        store->setInt("max", 1);  // overwritten below: the last write wins
        for (const auto& [k, v] : values) {
            if (const auto* i = std::get_if<int32_t>(&v))
                store->setInt(k, *i);
            else
                store->setText(k, std::get<std::string>(v));
        }
        // Comparing whole maps also catches extra or cut keys. The key with a zero byte is 7 bytes
        // long; a store that stopped at the zero would return "nul" and fail here.
        EXPECT_EQ(store->all(), values);
        store->checkpoint();
        store->setInt("monedas", 351);  // after the checkpoint: lives only in the journal
    }
    auto reopened = open();
    auto expected = values;
    expected["monedas"] = int32_t(351);
    EXPECT_EQ(reopened->all(), expected);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(StoreTest, WriteSurvivesKillRightAfterItReturns) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Forks by hand instead of using inChild, which waits for the child to end by itself; here the
    // parent needs the pid to kill it while the store is open.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto store = SqliteStore::open(m_dir.string());
        for (int i = 0; i < 50; ++i) store->setInt("virusDth", i);
        store->setText("OldTime", "Monday:June:2024");
        char done = 1;
        if (write(fds[1], &done, 1) != 1) _exit(2);
        pause();  // the parent kills us here, with the store still open
        _exit(3);
    }
    close(fds[1]);
    char done = 0;
    // Blocks until the child's last setter has returned, so the kill cannot come too early. If the
    // child dies before that, the closed pipe gives 0 bytes and the check fails.
    ASSERT_EQ(read(fds[0], &done, 1), 1);
    close(fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Shows that the child died from the signal and did not leave through _exit(2) or _exit(3).
    ASSERT_TRUE(WIFSIGNALED(status));
    // SQLite deletes the -wal file when the last connection closes cleanly, so its presence shows
    // that the reopen below really has to recover.
    EXPECT_TRUE(fs::exists(m_dir / "prefs.sqlite3-wal")) << "the store was not closed cleanly";

    auto store = open();
    EXPECT_TRUE(store->persistent());
    // The loop writes 0 to 49, so anything lower means that a finished write was lost.
    EXPECT_EQ(store->getInt("virusDth"), 49);
    EXPECT_EQ(store->getText("OldTime"), "Monday:June:2024");
}

// A file that cannot be read as a store: how to spoil it, starting from a good store of many pages.
struct BadFileCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Gets the path of the main file after the store has closed, and changes it in place.
    std::function<void(const fs::path&)> spoil;
};

class UnreadableFileTest : public StoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(UnreadableFileTest, IsKeptAsideAndAFreshStoreStarts) {
    {
        auto store = open();
        for (int i = 0; i < 300; ++i) store->setText("key" + std::to_string(i), std::string(100, 'x'));
    }
    // The journal must be gone, so that the spoiled main file held all the data.
    ASSERT_FALSE(fs::exists(m_dir / "prefs.sqlite3-wal"));
    // The texts alone are 300 * 100 = 30000 bytes; with keys and overhead the file must pass
    // 32768, so that the truncating and overwriting cases destroy pages in use.
    ASSERT_GT(fs::file_size(file()), 8 * 4096u);
    GetParam().spoil(file());
    // Read after the spoiling, because the copy set aside has to match the damaged bytes, not the
    // good store.
    const std::string badBytes = readFile(file());
    // Journal files of a crashed run belong to the bad file and go with it.
    writeFile(m_dir / "prefs.sqlite3-wal", "stale journal");
    writeFile(m_dir / "prefs.sqlite3-shm", "stale index");

    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->all().empty());
        store->setInt("monedas", 350);
    }
    auto aside = setAside();
    // The main file, -shm and -wal move together under one new name. A journal left behind would
    // sit beside the fresh store.
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(readFile(aside[0]), badBytes) << "the bad file is kept byte for byte";
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");
    EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
    EXPECT_EQ(readFile(aside[2]), "stale journal");
    // One line covers the whole event and names the new path of the main file, so the player can
    // find it.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find(aside[0].string()), std::string::npos) << m_lines[0];

    auto reopened = open();
    EXPECT_EQ(reopened->getInt("monedas"), 350);
    EXPECT_EQ(setAside().size(), 3u) << "a good store is never set aside";
    EXPECT_EQ(m_lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnreadableFileTest,
    ::testing::Values(
        BadFileCase{"NotADatabase",
                    [](const fs::path& p) { writeFile(p, std::string(10000, '?') + "not a database"); }},
        BadFileCase{"TruncatedToTwoPages", [](const fs::path& p) { fs::resize_file(p, 2 * 4096); }},
        BadFileCase{"TruncatedInsideTheHeader", [](const fs::path& p) { fs::resize_file(p, 50); }},
        BadFileCase{"PagesOverwritten",
                    [](const fs::path& p) {
                        // Opening for both in and out keeps the existing content; out alone would
                        // truncate the file.
                        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
                        f.seekp(4096);
                        // Covers bytes 4096 to 16383, three pages. The first page stays whole, so
                        // the file still starts like a valid database and the damage lies further
                        // in.
                        std::string junk(3 * 4096, char(0xA5));
                        f.write(junk.data(), std::streamsize(junk.size()));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, TwoBadFilesInOneSecondKeepBothCopies) {
    writeFile(file(), std::string(5000, 'a'));
    // The returned store is a temporary that closes at the end of the statement, so the next line
    // can overwrite the fresh file it left.
    open();
    writeFile(file(), std::string(5000, 'b'));
    open();
    auto aside = setAside();
    ASSERT_EQ(aside.size(), 2u);
    // One copy holds 'a' and the other 'b'. The opens run back to back, so a name made from the
    // time alone could repeat and the second rename would replace the first copy.
    EXPECT_NE(readFile(aside[0]), readFile(aside[1]));
}

TEST_F(StoreTest, DataFolderThatCannotBeCreatedRunsFromMemory) {
    // A regular file in the middle of the path makes creating the folder fail even for root, so no
    // change of user is needed.
    writeFile(m_dir / "file", "a file where the folder should be");
    auto store = SqliteStore::open((m_dir / "file" / "pyxalo").string());
    EXPECT_FALSE(store->persistent());
    store->setInt("monedas", 7);
    store->setText("OldTime", "Monday:June:2024");
    EXPECT_EQ(store->getInt("monedas"), 7);
    EXPECT_EQ(store->getText("OldTime"), "Monday:June:2024");
    // The two writes after the failed open add no lines of their own.
    EXPECT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(linesContaining("memory"), 1u);
}

// Root ignores permission bits, so the child gives up root before it opens the store.
void becomeUnprivileged(const fs::path& dir) {
    // Call this in a child only: the change of user cannot be undone and would hit the whole test
    // process. A failure exits with 4, which inChild adds to the report.
    if (geteuid() == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
    } else {
        // Unlike the change of user, this outlives the child; TearDown restores the mode.
        chmod(dir.c_str(), 0555);
    }
}

TEST_F(StoreTest, ReadOnlyFolderKeepsRunningFromMemory) {
    {
        auto store = open();
        store->setInt("monedas", 350);
        store->setText("OldTime", "Monday:June:2024");
    }
    const std::string before = readFile(file());
    // mkdtemp creates the folder with mode 0700. When the child drops root it becomes another
    // user, who needs read and search permission here but must not get write permission.
    chmod(m_dir.c_str(), 0755);

    std::string report = inChild([&]() -> std::string {
        becomeUnprivileged(m_dir);
        auto store = open();
        std::string r;
        if (store->persistent()) r += "store claims to be persistent; ";
        // Losing persistence must not lose what is on disk: the saved 350 is loaded first, then
        // 400 replaces it in memory.
        if (store->getInt("monedas") != 350) r += "saved value not readable; ";
        store->setInt("monedas", 400);
        store->setText("name", "nuevo");
        if (store->getInt("monedas") != 400 || store->getText("name") != "nuevo") r += "memory value lost; ";
        if (m_lines.size() != 1 || linesContaining("memory") != 1) r += "expected one line about memory; ";
        return r;
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(readFile(file()), before) << "the file is untouched";
    EXPECT_TRUE(setAside().empty()) << "a file that cannot be written is not a bad file";
}

TEST_F(StoreTest, ReadOnlyFolderWithoutAFileRunsFromMemory) {
    chmod(m_dir.c_str(), 0755);
    std::string report = inChild([&]() -> std::string {
        becomeUnprivileged(m_dir);
        auto store = open();
        std::string r;
        if (store->persistent()) r += "store claims to be persistent; ";
        store->setInt("monedas", 5);
        if (store->getInt("monedas") != 5) r += "memory value lost; ";
        if (m_lines.size() != 1) r += "expected exactly one line; ";
        return r;
    });
    EXPECT_EQ(report, "");
    // The store must not leave an empty file behind when it falls back to memory.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(StoreTest, WritesThatFailLaterKeepValuesAndCatchUpWhenTheFileTakesWritesAgain) {
    // The ignored signal and the size limit apply to a whole process, so they are confined to a
    // child.
    std::string report = inChild([&]() -> std::string {
        auto store = open();
        store->setInt("first", 1);
        // A file size limit makes the journal's writes fail the way a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit small = limit;
        // Lowers the soft limit only, which a process may raise again without privileges. The loop
        // writes 100 * 2000 = 200000 bytes against a limit of 65536, so the early writes fit and
        // later ones fail.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 100; ++i) store->setText("key" + std::to_string(i), std::string(2000, 'x'));
        std::string r;
        // Every value must still be readable while the disk refuses it, and the many failed writes
        // together may log one line about saving.
        for (int i = 0; i < 100; ++i)
            if (store->getText("key" + std::to_string(i)) != std::string(2000, 'x')) r += "value lost; ";
        if (linesContaining("cannot be saved") != 1) r += "expected one line about saving; ";
        setrlimit(RLIMIT_FSIZE, &limit);
        // The first write after the limit is lifted. The store then closes as the body returns,
        // and by that time the keys that failed earlier must be in the file too.
        store->setInt("last", 2);
        return r;
    });
    EXPECT_EQ(report, "");
    // Opened in the parent, which never held these values in memory, so what it reads comes from
    // the file.
    auto store = open();
    EXPECT_EQ(store->getInt("first"), 1);
    EXPECT_EQ(store->getInt("last"), 2);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(store->getText("key" + std::to_string(i)).size(), 2000u) << i;
}

// A database that some other program made: never taken over, kept aside whole and byte for byte.
struct ForeignCase {
    const char* name;
    const char* schema;  // SQL that makes the database
};

class ForeignDatabaseTest : public StoreTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignDatabaseTest, IsKeptAsideAndAFreshStoreStarts) {
    sql(file(), GetParam().schema);
    // Taken before the store first opens the file, so any change made while inspecting it would
    // show up in the comparison.
    const std::string foreignBytes = readFile(file());
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->all().empty());
        store->setInt("monedas", 350);
    }
    auto aside = setAside();
    // The helper closed its connection, so there is no journal to move and one file is expected,
    // not three.
    ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(filesIn(m_dir));
    EXPECT_EQ(readFile(aside[0]), foreignBytes) << "the other program's database is left as it was";
    ASSERT_EQ(m_lines.size(), 1u) << ::testing::PrintToString(m_lines);
    EXPECT_NE(m_lines[0].find(aside[0].string()), std::string::npos) << m_lines[0];
    EXPECT_NE(m_lines[0].find("another database"), std::string::npos) << m_lines[0];
    EXPECT_EQ(open()->getInt("monedas"), 350);
    EXPECT_EQ(setAside().size(), 1u);
}

// The last two cases hold a prefs table with the very columns the store accepts elsewhere, plus
// one extra table or view. A matching prefs table is therefore not enough to claim a file; nothing
// else may be in it.
INSTANTIATE_TEST_SUITE_P(
    Store, ForeignDatabaseTest,
    ::testing::Values(
        ForeignCase{"OtherTables", "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x');"},
        ForeignCase{"OtherPrefsTable", "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('monedas', '9');"},
        ForeignCase{"OurTableBesideAnother",
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, tvalue TEXT) "
                    "WITHOUT ROWID; INSERT INTO prefs VALUES('monedas', 0, 9, NULL); CREATE TABLE history(at INTEGER);"},
        ForeignCase{"OurTableWithAView",
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, tvalue TEXT) "
                    "WITHOUT ROWID; CREATE VIEW coins AS SELECT ivalue FROM prefs WHERE key = 'monedas';"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, JournalOfAnotherDatabaseBesideAGoodStoreGoesAsideAlone) {
    {
        auto store = open();
        store->setInt("monedas", 350);
        store->setText("OldTime", "Monday:June:2024");
    }
    ASSERT_FALSE(fs::exists(m_dir / "prefs.sqlite3-wal"));
    // Another program's database with its journal still open: its -wal file lands beside the store.
    const fs::path other = m_dir / "other.db";
    // This connection stays open until the journal has been copied. With automatic checkpoints
    // off, the new table and row stay in the -wal file, which a clean close would delete.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(a); "
                           "INSERT INTO t VALUES(1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(m_dir / "other.db-wal", m_dir / "prefs.sqlite3-wal");
    sqlite3_close(db);
    fs::remove(other);
    // Saved before the store opens, to prove below that the stray journal was moved without being
    // changed.
    const std::string strayBytes = readFile(m_dir / "prefs.sqlite3-wal");

    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->getInt("monedas"), 350) << "the player's data is kept";
        EXPECT_EQ(store->getText("OldTime"), "Monday:June:2024");
        store->setInt("monedas", 351);
    }
    ASSERT_EQ(m_lines.size(), 1u) << ::testing::PrintToString(m_lines);
    // The journal and its index go aside; the store itself stays where it is.
    auto aside = setAside();
    // Two files, not three: the main file is good and must not move. Only a -wal was planted, yet
    // a -shm is expected to go with it.
    ASSERT_EQ(aside.size(), 2u) << ::testing::PrintToString(filesIn(m_dir));
    // Cuts the 4 characters of "-wal" and adds "-shm", so both names must share one stem.
    EXPECT_EQ(aside[0].string(), aside[1].string().substr(0, aside[1].string().size() - 4) + "-shm");
    EXPECT_EQ(aside[1].string().substr(aside[1].string().size() - 4), "-wal");
    // Compared inside EXPECT_TRUE, so a mismatch does not print the binary content.
    EXPECT_TRUE(readFile(aside[1]) == strayBytes);
    EXPECT_NE(m_lines[0].find(aside[1].string()), std::string::npos) << m_lines[0];
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("monedas"), 351);
    EXPECT_EQ(reopened->getText("OldTime"), "Monday:June:2024");
    EXPECT_EQ(m_lines.size(), 1u);
}

// A row that holds no value the game could use, as a hand edit or another build could leave it.
struct WrongKindCase {
    const char* name;
    // Must be the same key as the first value in row, since the test reads and writes through it.
    const char* key;
    // Pasted into the statement as it stands, so texts carry their own SQL quotes and the order
    // must follow the table's columns.
    const char* row;  // the values of (key, kind, ivalue, tvalue)
};

class WrongKindTest : public StoreTest, public ::testing::WithParamInterface<WrongKindCase> {};

TEST_P(WrongKindTest, ReadsAsTheDefaultWithOneLineNamingTheKey) {
    const WrongKindCase& c = GetParam();
    {
        auto store = open();
        store->setInt("Record", 12);
        store->setText("lang", "es");
    }
    // Needs the prefs table to exist, which is why a store was opened and closed first. OR REPLACE
    // lets a case reuse a key that is already there.
    sql(file(), std::string("INSERT OR REPLACE INTO prefs VALUES(") + c.row + ");");
    const std::string quoted = std::string("\"") + c.key + "\"";
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        // Three rounds of two reads give six failed reads of the key, which together may log one
        // line.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(store->getInt(c.key), 0);
            EXPECT_EQ(store->getText(c.key), "");
        }
        EXPECT_EQ(store->all().count(c.key), 0u);
        EXPECT_EQ(store->getInt("Record"), 12) << "the other keys are read as they are";
        EXPECT_EQ(store->getText("lang"), "es");
        ASSERT_EQ(m_lines.size(), 1u) << ::testing::PrintToString(m_lines);
        EXPECT_NE(m_lines[0].find(quoted), std::string::npos) << m_lines[0];
        EXPECT_TRUE(setAside().empty()) << "one bad value does not make a bad store";
        // Writes an integer even where the row was a text. The reopen then logs nothing more, so
        // the bad row was replaced and not merely hidden.
        store->setInt(c.key, 7);
    }
    auto reopened = open();
    EXPECT_EQ(reopened->getInt(c.key), 7) << "a write of the game takes the key over";
    EXPECT_EQ(m_lines.size(), 1u);
}

// SQLite column types are only preferences: an INTEGER column keeps 'many', a blob or 350.5 as
// they are, so the store has to check each value. 4294967646 is 2^32 + 350 and would turn into a
// believable 350 if cut to 32 bits; -2147483649 is one below the smallest allowed value and would
// wrap to 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Store, WrongKindTest,
    ::testing::Values(WrongKindCase{"TextInAnIntegerSlot", "monedas", "'monedas', 0, 'many', NULL"},
                      WrongKindCase{"BlobInAnIntegerSlot", "monedas", "'monedas', 0, X'015E', NULL"},
                      WrongKindCase{"RealInAnIntegerSlot", "monedas", "'monedas', 0, 350.5, NULL"},
                      WrongKindCase{"NothingInAnIntegerSlot", "monedas", "'monedas', 0, NULL, NULL"},
                      WrongKindCase{"IntegerPast32Bits", "monedas", "'monedas', 0, 4294967646, NULL"},
                      WrongKindCase{"IntegerBelow32Bits", "virusDth", "'virusDth', 0, -2147483649, NULL"},
                      WrongKindCase{"TextNotUtf8", "OldTime", "'OldTime', 1, NULL, CAST(X'4D6F6EFF3A4A756E65' AS TEXT)"},
                      WrongKindCase{"TextWithASurrogate", "OldTime", "'OldTime', 1, NULL, CAST(X'EDA080' AS TEXT)"},
                      WrongKindCase{"BlobInATextSlot", "OldTime", "'OldTime', 1, NULL, X'4D6F6E'"},
                      WrongKindCase{"UnknownKind", "monedas", "'monedas', 2, 350, 'x'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, Extreme32BitValuesAreNoWrongKind) {
    // The table is made by plain SQL with the store's layout, and must be accepted as a store. The
    // two integers are the last ones in range; one less than the minimum is rejected in the suite
    // above.
    sql(file(),
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, tvalue TEXT) "
        "WITHOUT ROWID; INSERT INTO prefs VALUES('max', 0, 2147483647, NULL), ('min', 0, -2147483648, NULL), "
        "('text', 1, NULL, 'понедельник');");
    auto store = open();
    EXPECT_EQ(store->getInt("max"), INT32_MAX);
    EXPECT_EQ(store->getInt("min"), INT32_MIN);
    EXPECT_EQ(store->getText("text"), "понедельник");
    // The message is evaluated only when the check fails, and then the list has a first element.
    EXPECT_TRUE(m_lines.empty()) << m_lines.front();
}

// The reading open of --dump-store: it serves while a game holds the folder, so it writes nothing.
struct ReadOnlyCase {
    const char* name;
    // Runs before the folder is recorded, so the files it leaves are the state that must not
    // change.
    std::function<void(const fs::path& dir)> prepare;
    std::map<std::string, StoreValue, std::less<>> expected;
    // How many warnings the open may log: 0 for a missing or good store, 1 for one it cannot use.
    size_t lines;
};

class ReadOnlyOpenTest : public StoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyOpenTest, ReadsWhatItCanAndChangesNothing) {
    const ReadOnlyCase& c = GetParam();
    c.prepare(m_dir);
    std::map<std::string, std::string> before;
    for (const auto& name : filesIn(m_dir)) before[name] = readFile(m_dir / name);
    auto store = SqliteStore::openReadOnly(m_dir.string());
    EXPECT_EQ(store->all(), c.expected);
    EXPECT_EQ(m_lines.size(), c.lines) << ::testing::PrintToString(m_lines);
    // Closes the store before comparing, because closing a SQLite connection can itself fold in or
    // delete a journal.
    store.reset();
    std::vector<std::string> names;
    // The map iterates in key order, the same order filesIn sorts by, so the lists compare
    // directly. Equal lists rule out new files as well as removed or renamed ones.
    for (const auto& [name, bytes] : before) names.push_back(name);
    EXPECT_EQ(filesIn(m_dir), names);
    for (const auto& [name, bytes] : before) EXPECT_TRUE(readFile(m_dir / name) == bytes) << name << " changed";
}

// Damaged and foreign files read as empty with one warning, but stay under their own names.
// Setting them aside is left to the writing open.
INSTANTIATE_TEST_SUITE_P(
    Store, ReadOnlyOpenTest,
    ::testing::Values(
        ReadOnlyCase{"NoFile", [](const fs::path&) {}, {}, 0},
        ReadOnlyCase{"GoodStore",
                     [](const fs::path& dir) {
                         auto store = SqliteStore::open(dir.string());
                         store->setInt("monedas", 350);
                         store->checkpoint();
                         store->setText("OldTime", "Monday:June:2024");  // in the journal only
                     },
                     {{"monedas", int32_t(350)}, {"OldTime", std::string("Monday:June:2024")}},
                     0},
        ReadOnlyCase{"DamagedFile", [](const fs::path& dir) { writeFile(dir / "prefs.sqlite3", std::string(9000, '?')); }, {}, 1},
        ReadOnlyCase{"ForeignDatabase",
                     [](const fs::path& dir) {
                         sql(dir / "prefs.sqlite3",
                             "CREATE TABLE prefs(key TEXT, kind INTEGER, ivalue INTEGER, tvalue TEXT, extra); "
                             "INSERT INTO prefs VALUES('monedas', 0, 5, NULL, 1);");
                     },
                     {},
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ReadOnlyOpenSeesTheWritesOfAStoreThatIsOpen) {
    auto writer = open();
    writer->setInt("monedas", 350);
    writer->setValues({{"Record", 30}, {"Record2", 20}});
    // The writer is still open, so the reader has to find values that may so far be in the journal
    // only.
    auto reader = SqliteStore::openReadOnly(m_dir.string());
    EXPECT_EQ(reader->getInt("monedas"), 350);
    EXPECT_EQ(reader->getInt("Record2"), 20);
    writer->setInt("monedas", 351);
    // Uses a new reader for the later write; whether the first reader would see 351 is not tested.
    EXPECT_EQ(SqliteStore::openReadOnly(m_dir.string())->getInt("monedas"), 351);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(StoreTest, OpenStoreGivesTheSqliteStore) {
    // The temporary store closes at the end of this statement, so the next line reads what reached
    // the file.
    engine::openStore(m_dir.string())->setInt("monedas", 9);
    EXPECT_EQ(open()->getInt("monedas"), 9);
}

// --- data folder -------------------------------------------------------------------------------

class DataDirTest : public ::testing::Test {
protected:
    // Clears the variables so that the developer's own environment cannot decide a result.
    void SetUp() override {
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            // Copied before unsetenv, which may invalidate the pointer. An empty optional records
            // "was not set", which is different from "set to an empty text".
            m_saved.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); ++i) {
            // Entry i belongs to kVars[i], because SetUp filled the list in that order.
            if (m_saved[i])
                setenv(kVars[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }
    // A variable that a test changes must be listed here, or its change would leak into later
    // tests.
    static constexpr const char* kVars[] = {"TESTGAME_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> m_saved;
};

// The folders are named after the application ("testgame", so $TESTGAME_DATA_DIR).
TEST_F(DataDirTest, FirstSourceThatIsSetWins) {
    // In the environment columns nullptr means unset and "" means set but empty; both are passed
    // over. The command line and own-variable folders are used as given, while the XDG folder gets
    // "/testgame" added. A relative XDG path is ignored, so the last row falls through to the home
    // folder.
    struct Case {
        const char *cli, *own, *xdg, *home, *expected;
    } cases[] = {
        {"/cli", "/env", "/xdg", "/home/p", "/cli"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/testgame"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/testgame"},
        {"", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/testgame"},
    };
    for (const Case& c : cases) {
        // Every row sets or clears all three variables, so nothing carries over from the row
        // before.
        auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        put("TESTGAME_DATA_DIR", c.own);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(engine::resolveDataDir("testgame", c.cli), c.expected) << c.cli << " " << (c.own ? c.own : "-");
    }
}

}  // namespace
