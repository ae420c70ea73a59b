// The data folder as the built program meets it: a second copy started while a game runs there, a
// game killed outright, and files holding bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/desktop/sqlite_store.hpp"

// Drives the built program as a separate process against a temporary data folder and checks its
// exit code, its output and what it leaves in the store. Short runs go through run(), which waits
// and collects both streams, while startGame() keeps a game in the background that holds the
// folder. The fixture shares the folder's path and that game's process id with its tests, and
// dump() reads the store back through a further run of the program. Teardown ends the game before
// it removes the folder.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The status stays -1 when the pipes or the spawn fail, so a program that never ran can't pass for
// one that exited with 0.
struct Ran {
    int status = -1;
    std::string out, err;
};

// The pointers lead into the strings of `args`, which must outlive the result and stay unchanged.
// The closing null is what ends the list for posix_spawn.
std::vector<char*> argv(std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args) v.push_back(a.data());
    v.push_back(nullptr);
    return v;
}

// Reads until end of file or an error, then closes `fd`, so the caller must not close it again.
// Each chunk is appended by its length, because the buffer has no terminating zero.
std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fd);
    return text;
}

// Runs the program with `args` and waits for it; standard output and standard error apart.
Ran run(std::vector<std::string> args) {
    args.insert(args.begin(), PYXALO_BINARY);
    int out[2], err[2];
    Ran r;
    if (pipe(out) != 0 || pipe(err) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies onto the standard descriptors are separate from the pipe's own ends. The child
    // drops the read ends, which only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv(args).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write ends before reading: while one is open, the pipe never
    // reports end of file and readAll() would wait forever.
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        return r;
    }
    // Standard error is small; read it after standard output has ended.
    r.out = readAll(out[0]);
    r.err = readAll(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is told apart from an exit the way a shell does it: SIGKILL, number 9,
    // gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Starts the program in the background, its output thrown away.
pid_t start(std::vector<std::string> args) {
    args.insert(args.begin(), PYXALO_BINARY);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // A failed spawn returns -1, which startGame() rejects and killGame() ignores.
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv(args).data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1.
size_t lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pyxalo-folder-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        // Only the path is set here; the folder doesn't exist yet, so a test that puts a file in
        // it first has to create it.
        data = (m_root / "data").string();
    }
    void TearDown() override {
        stopGame();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // A game that runs until it is killed; returns once it holds the folder and its menu has made
    // the first-start set-up.
    void startGame() {
        m_game = start({"--headless", "--frames", "100000000", "--data-dir", data});
        ASSERT_GT(m_game, 0);
        // Up to 400 tries with 25 ms between them, so at least ten seconds before giving up. The
        // lock file is compared with this game's own process id, so one left by a killed game
        // doesn't count, and the store is dumped only once that matches.
        for (int i = 0; i < 400; ++i) {
            if (readFile(fs::path(data) / "pyxalo.lock") == std::to_string(m_game) + "\n" &&
                dump().value("inicount", 0) == 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        FAIL() << "the game never took the folder";
    }
    // Kills the game the way a crash or a power cut ends it: no chance to clean up.
    void killGame() {
        // The guard matters: kill() with -1 would signal every process the user may signal.
        // Resetting the id after the wait makes a second call, such as the one from TearDown, do
        // nothing.
        if (m_game <= 0) return;
        kill(m_game, SIGKILL);
        int status = 0;
        waitpid(m_game, &status, 0);
        m_game = -1;
    }
    void stopGame() { killGame(); }
    json dump() {
        Ran d = run({"--dump-store", "--data-dir", data});
        EXPECT_EQ(d.status, 0) << d.err;
        // Text that doesn't parse gives a discarded value instead of an exception.
        return json::parse(d.out, nullptr, false);
    }
    fs::path m_root;
    std::string data;
    pid_t m_game = -1;
};

// Every mode that may write the folder, as a user would start it a second time.
struct WriterCase {
    const char* name;
    std::vector<std::string> args;
};

// DataFolder already derives from Test, so only the parameter interface is added here.
class SecondCopy : public DataFolder, public ::testing::WithParamInterface<WriterCase> {};

// The whole store is compared before and after, with the first game still running, so a refusal
// that came after a write would fail too.
TEST_P(SecondCopy, ThatWouldWriteSaysSoInOneLineAndExitsWithTwo) {
    startGame();
    const json before = dump();
    std::vector<std::string> args = GetParam().args;
    for (auto& a : args)
        if (a == "SCENARIO") {
            // The temporary folder is known only once SetUp has run, so the case list holds a
            // placeholder. The scenario file lies beside the data folder, and its steps set
            // monedas to 1, which would show in the dump if they ran.
            a = (m_root / "s.json").string();
            std::ofstream(a) << R"({"scene": 0, "steps": [{"store": {"monedas": 1}}, {"frames": 2}]})";
        }
    args.insert(args.end(), {"--data-dir", data});
    Ran r = run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("another copy"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(data), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::to_string(m_game)), std::string::npos) << "names the copy that holds it: " << r.err;
    EXPECT_EQ(dump(), before) << "the second copy wrote nothing";
}

// Each case's name becomes the end of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Modes, SecondCopy,
    ::testing::Values(WriterCase{"Game", {"--headless", "--frames", "5"}},
                      WriterCase{"AutoplayMatch", {"--headless", "--autoplay", "--level", "1", "--seed", "2"}},
                      WriterCase{"Soak", {"--headless", "--autoplay", "--soak", "1", "--max-seconds", "5"}},
                      WriterCase{"Scenario", {"--headless", "--scenario", "SCENARIO"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFolder, ReadersServeWhileAGameRuns) {
    startGame();
    json store = dump();
    EXPECT_EQ(store.value("monedas", 0), 350);
    EXPECT_EQ(store.value("ShowCapsule", 0), 1);
    Ran pending = run({"--pending-notifications", "--data-dir", data});
    EXPECT_EQ(pending.status, 0) << pending.err;
    EXPECT_TRUE(json::parse(pending.out, nullptr, false).is_array()) << pending.out;
    EXPECT_EQ(pending.err, "");
}

TEST_F(DataFolder, AGameKilledOutrightLeavesTheFolderToTheNextOne) {
    startGame();
    killGame();
    ASSERT_TRUE(fs::exists(fs::path(data) / "pyxalo.lock")) << "the lock file stays; its lock went with the process";
    Ran r = run({"--headless", "--autoplay", "--level", "1", "--seed", "3", "--max-seconds", "5", "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.err;
    const json line = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << r.out;
    const json store = dump();
    // The sum shows both halves: with 12 coins won, the store must hold 362, the 350 of the first
    // start and the match's own.
    EXPECT_EQ(store.value("monedas", 0), 350 + line.value("coins", 0)) << "the killed game's first start is kept";
    // The two defaults differ, so a value missing on both sides fails instead of comparing equal.
    EXPECT_EQ(store.value("virusDth", -1), line.value("kills", -2));
    // And a game can hold the folder again.
    startGame();
}

// --- bytes that are not UTF-8 -----------------------------------------------------------------

TEST_F(DataFolder, AStoredTextThatIsNotUtf8NeverStopsTheProgram) {
    {
        // The inner block ends this store's life before the program opens the same folder.
        auto store = engine::SqliteStore::open(data);
        store->setInt("inicount", 1);
        store->setInt("monedas", 40);
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // "da" of "day" would join it.
        store->setText("OldTime", "Mon\xff" "day:June:2024");
        // 0xC3 opens a two-byte sequence, but "k" can't continue it, so the key is not valid
        // UTF-8.
        store->setInt("odd\xc3key", 3);
    }
    Ran d = run({"--dump-store", "--data-dir", data});
    ASSERT_EQ(d.status, 0) << d.err;
    const json store = json::parse(d.out, nullptr, false);
    ASSERT_TRUE(store.is_object()) << d.out;
    EXPECT_EQ(store.value("monedas", 0), 40);
    EXPECT_FALSE(store.contains("OldTime")) << "reads as its default";
    EXPECT_EQ(store.value("odd\xEF\xBF\xBDkey", 0), 3) << "a key's bad byte is replaced in the output: " << d.out;
    // The one line is about the text; the key with the bad byte adds none.
    EXPECT_EQ(lines(d.err), 1u) << d.err;
    EXPECT_NE(d.err.find("\"OldTime\""), std::string::npos) << d.err;

    // The menu reads the text at start and logs it, which a scenario prints as JSON.
    const std::string scenario = (m_root / "menu.json").string();
    std::ofstream(scenario) << R"({"scene": 0, "steps": [{"frames": 2}]})";
    Ran s = run({"--headless", "--scenario", scenario, "--data-dir", data});
    EXPECT_EQ(s.status, 0) << s.err;
    // Each line that ends in a newline must parse by itself as JSON.
    for (size_t at = 0, end; (end = s.out.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_FALSE(json::parse(s.out.substr(at, end - at), nullptr, false).is_discarded()) << s.out.substr(at, end - at);
}

TEST_F(DataFolder, AReminderTextThatIsNotUtf8IsKeptWithItsBadBytesReplaced) {
    fs::create_directories(data);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts. 0xE2 0x82 begins a three-byte sequence whose last byte never comes, since a
    // space follows.
    std::ofstream(fs::path(data) / "notifications.json")
        << "{\"pending\": [{\"fireAtEpoch\": 99999999999, \"delaySeconds\": 86400, \"title\": \"Bec\xff" "ome\", "
           "\"message\": \"Beat\xe2\x82 it\"}]}";
    Ran r = run({"--pending-notifications", "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.err;
    const json pending = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(pending.is_array()) << r.out;
    ASSERT_EQ(pending.size(), 1u) << r.out;
    EXPECT_EQ(pending[0].value("title", ""), "Bec\xEF\xBF\xBDome");
    EXPECT_EQ(pending[0].value("message", ""), "Beat\xEF\xBF\xBD it") << "a sequence cut short is one U+FFFD";
    // Two texts of the reminder are repaired, yet one line reports it.
    EXPECT_EQ(lines(r.err), 1u) << r.err;
}

}  // namespace
