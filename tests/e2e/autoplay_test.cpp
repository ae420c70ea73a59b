// The bot plays one short match on each level, as `pyxalo --headless --autoplay` does for a user: the
// match ends with points, the line it prints agrees with what the store kept, and a seed replays.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Played {
    int status = -1;
    std::string out;  // standard output only: the diagnostics go elsewhere
};

Played runPyxalo(const std::string& args, const fs::path& errors) {
    Played r;
    std::string cmd = std::string(PYXALO_BINARY) + " " + args + " 2>>" + errors.string();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Coins every first start hands out before the first match.
constexpr int kFirstStartCoins = 350;

class AutoplayMatch : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pyxalo-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One match in a fresh data folder; the bot stops dodging after 40 s so the match ends soon.
    Played play(const std::string& data, uint64_t seed, const std::string& profile = "expert") {
        return runPyxalo("--headless --autoplay=" + profile + " --level " + std::to_string(GetParam()) + " --seed " +
                             std::to_string(seed) + " --max-seconds 40 --data-dir " + (dir / data).string(),
                         dir / "stderr.txt");
    }
    nlohmann::json store(const std::string& data) {
        Played d = runPyxalo("--dump-store --data-dir " + (dir / data).string(), dir / "stderr.txt");
        EXPECT_EQ(d.status, 0);
        return nlohmann::json::parse(d.out, nullptr, false);
    }
    fs::path dir;
};

TEST_P(AutoplayMatch, EndsWithPointsRecordedAndCoinsBanked) {
    Played r = play("a", 7);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    nlohmann::json line = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << r.out;
    EXPECT_EQ(line["level"], GetParam());
    EXPECT_GT(line["score"].get<int>(), 0);
    EXPECT_EQ(line["kills"], line["score"]) << "every kill of the match counts once in the lifetime total";
    // The match ended by itself: a threat got through, at the latest soon after the bot stopped dodging.
    EXPECT_GT(line["seconds"].get<double>(), 0.0);
    EXPECT_LT(line["seconds"].get<double>(), 100.0);

    nlohmann::json kept = store("a");
    ASSERT_TRUE(kept.is_object());
    EXPECT_EQ(line["records"], nlohmann::json::array({kept["Record"], kept["Record2"], kept["Record3"]}));
    // A first match in a fresh folder tops the table with its score.
    EXPECT_EQ(kept["Record"], line["score"]);
    EXPECT_EQ(kept["monedas"].get<int>(), kFirstStartCoins + line["coins"].get<int>());
    EXPECT_EQ(line["monedas"], kept["monedas"]);
}

TEST_P(AutoplayMatch, TheSameSeedPlaysTheSameMatch) {
    Played a = play("a", 11), b = play("b", 11);
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(a.out, b.out);
}

// The novice's slowness and errors come from its own generator: a seed still replays its match, and
// its matches end by themselves with a banked result like the expert's.
TEST_P(AutoplayMatch, TheNoviceReplaysItsMatch) {
    Played a = play("a", 5, "novice"), b = play("b", 5, "novice");
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    nlohmann::json line = nlohmann::json::parse(a.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << a.out;
    EXPECT_EQ(store("a")["monedas"].get<int>(), kFirstStartCoins + line["coins"].get<int>());
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayMatch, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
