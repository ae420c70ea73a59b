// The data folder as the built program meets it: files holding bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/desktop/sqlite_store.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Ran {
    int status = -1;
    std::string out, err;
};

std::vector<char*> argv(std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args) v.push_back(a.data());
    v.push_back(nullptr);
    return v;
}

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
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv(args).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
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
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

size_t lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pyxalo-folder-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        data = (m_root / "data").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    fs::path m_root;
    std::string data;
};

// --- bytes that are not UTF-8 -----------------------------------------------------------------

TEST_F(DataFolder, AStoredTextThatIsNotUtf8NeverStopsTheProgram) {
    {
        auto store = engine::SqliteStore::open(data);
        store->setInt("inicount", 1);
        store->setInt("monedas", 40);
        store->setText("OldTime", "Mon\xff" "day:June:2024");
        store->setInt("odd\xc3key", 3);
    }
    Ran d = run({"--dump-store", "--data-dir", data});
    ASSERT_EQ(d.status, 0) << d.err;
    const json store = json::parse(d.out, nullptr, false);
    ASSERT_TRUE(store.is_object()) << d.out;
    EXPECT_EQ(store.value("monedas", 0), 40);
    EXPECT_FALSE(store.contains("OldTime")) << "reads as its default";
    EXPECT_EQ(store.value("odd\xEF\xBF\xBDkey", 0), 3) << "a key's bad byte is replaced in the output: " << d.out;
    EXPECT_EQ(lines(d.err), 1u) << d.err;
    EXPECT_NE(d.err.find("\"OldTime\""), std::string::npos) << d.err;

    // The menu reads the text at start and logs it, which a scenario prints as JSON.
    const std::string scenario = (m_root / "menu.json").string();
    std::ofstream(scenario) << R"({"scene": 0, "steps": [{"frames": 2}]})";
    Ran s = run({"--headless", "--scenario", scenario, "--data-dir", data});
    EXPECT_EQ(s.status, 0) << s.err;
    for (size_t at = 0, end; (end = s.out.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_FALSE(json::parse(s.out.substr(at, end - at), nullptr, false).is_discarded()) << s.out.substr(at, end - at);
}

TEST_F(DataFolder, AReminderTextThatIsNotUtf8IsKeptWithItsBadBytesReplaced) {
    fs::create_directories(data);
    std::ofstream(fs::path(data) / "notifications.json")
        << "{\"pending\": [{\"fireAtEpoch\": 99999999999, \"delaySeconds\": 86400, \"title\": \"Bec\xff" "ome\", "
           "\"message\": \"Beat\xe2\x82 it\"}]}";
    Ran r = run({"--pending-notifications", "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.err;
    const json pending = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(pending.is_array()) << r.out;
    ASSERT_EQ(pending.size(), 1u) << r.out;
    EXPECT_EQ(pending[0].value("title", ""), "Bec\xEF\xBF\xBDome");
    EXPECT_EQ(pending[0].value("message", ""), "Beat\xEF\xBF\xBD\xEF\xBF\xBD it");
    EXPECT_EQ(lines(r.err), 1u) << r.err;
}

}  // namespace
