// Faults of the player data store that the game must live through: the process killed in the middle
// of a burst of writes or of a step that changes several keys, keys that hold the other type, a data
// folder that is full, counters at the ends of 32 bits, and values the game never writes itself.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/autoplay.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/desktop/sqlite_store.hpp"
#include "engine/log.hpp"
#include "match/game_manager.hpp"
#include "menu/menu.hpp"
#include "menu/meta.hpp"
#include "player/time_bala.hpp"
#include "support/harness.hpp"

namespace fs = std::filesystem;
using engine::SqliteStore;

namespace {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/pyxalo-faults-XXXXXX";
        if (mkdtemp(tmpl)) m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Warnings written while it lives.
class LogLines {
public:
    LogLines() {
        engine::Log::resetOnce();
        m_old = engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warn) lines.emplace_back(line);
        });
    }
    ~LogLines() { engine::Log::setSink(std::move(m_old)); }
    size_t containing(std::string_view text) const {
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    std::vector<std::string> lines;

private:
    engine::Log::Sink m_old;
};

// A test world on another store than the harness's own in memory.
void useStore(test::Harness& h, std::unique_ptr<engine::Store> store) {
    h.services.store = std::move(store);
    h.store = nullptr;
}

// --- killed during a burst of writes ----------------------------------------------------------

// The child writes "k<n>" = n for n = first, first + 1, ... and reports each n once its write has
// returned; it checkpoints now and then, as scene loads do, so that some kills land in one.
[[noreturn]] void writeBurst(const std::string& dir, int first, int reportFd) {
    auto store = SqliteStore::open(dir);
    for (int n = first;; ++n) {
        store->setInt(fmt::format("k{}", n), n);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(2);
        if (n % 64 == 0) store->checkpoint();
    }
}

using Writer = void (*)(const std::string& dir, int first, int reportFd);

// Runs `writer` from `first` on in a child, kills it after `delayUs` and returns what it reported:
// everything in the pipe was written before the kill.
std::vector<int> killWriterAfter(Writer writer, const std::string& dir, int first, int delayUs) {
    std::vector<int> reported;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return reported;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        writer(dir, first, fds[1]);
        _exit(3);
    }
    close(fds[1]);
    usleep(useconds_t(delayUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    for (int n; read(fds[0], &n, sizeof n) == sizeof n;) reported.push_back(n);
    close(fds[0]);
    return reported;
}

TEST(StoreFaults, EveryWriteThatReturnedSurvivesAKillAtARandomMoment) {
    TempDir dir;
    LogLines log;
    // A fixed seed, so that a failure can be replayed; the kill moments still vary with the machine.
    std::mt19937 rng(20240603);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int next = 0;
    std::vector<int> reported;
    for (int round = 0; round < 12; ++round) {
        const int delay = delayUs(rng);
        for (int n : killWriterAfter(writeBurst, dir.path().string(), next, delay)) reported.push_back(n);
        auto store = SqliteStore::open(dir.path().string());
        ASSERT_TRUE(store->persistent()) << "round " << round << " (killed after " << delay << " us)";
        for (int r : reported)
            ASSERT_EQ(store->getInt(fmt::format("k{}", r)), r)
                << "round " << round << ": write " << r << " returned but is gone (killed after " << delay << " us)";
        next = reported.empty() ? next : reported.back() + 1;
    }
    EXPECT_GT(reported.size(), 100u) << "the kills came too early to test much";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << "a good file was set aside";
}

// The child writes one group of keys "g0".."g23" = round r, r = first, first + 1, ..., in one
// grouped write each, and reports r once it has returned.
[[noreturn]] void writeGroups(const std::string& dir, int first, int reportFd) {
    auto store = SqliteStore::open(dir);
    std::vector<std::string> keys;
    for (int k = 0; k < 24; ++k) keys.push_back("g" + std::to_string(k));
    for (int r = first;; ++r) {
        std::vector<engine::StoreEntry> group;
        for (const auto& k : keys) group.push_back({k, r});
        store->setValues(group);
        if (write(reportFd, &r, sizeof r) != sizeof r) _exit(2);
        if (r % 32 == 0) store->checkpoint();
    }
}

TEST(StoreFaults, AGroupedWriteKilledAtARandomMomentLeavesAllOrNoneOfItsKeys) {
    TempDir dir;
    LogLines log;
    std::mt19937 rng(20240604);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int next = 1, last = 0, torn = 0;
    for (int round = 0; round < 12; ++round) {
        for (int r : killWriterAfter(writeGroups, dir.path().string(), next, delayUs(rng))) last = r;
        auto store = SqliteStore::open(dir.path().string());
        const int32_t first = store->getInt("g0");
        for (int k = 1; k < 24; ++k)
            if (store->getInt("g" + std::to_string(k)) != first) ++torn;
        EXPECT_GE(first, last) << "round " << round << ": a group that returned is gone";
        EXPECT_LE(first, last + 1) << "round " << round;
        next = std::max(next, int(first) + 1);
    }
    EXPECT_EQ(torn, 0) << "keys of one group held values of different rounds after a kill";
    EXPECT_GT(last, 20) << "the kills came too early to test much";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// --- a step of the game that changes several keys ---------------------------------------------

// The store in memory, keeping what it holds after each commit: a kill at any moment leaves one of
// these states for the next run to find.
class CommitLog final : public engine::Store {
public:
    using State = std::map<std::string, engine::StoreValue, std::less<>>;
    int32_t getInt(std::string_view key) const override { return m_store.getInt(key); }
    std::string getText(std::string_view key) const override { return m_store.getText(key); }
    void setInt(std::string_view key, int32_t value) override {
        m_store.setInt(key, value);
        states.push_back(m_store.all());
    }
    void setText(std::string_view key, std::string_view value) override {
        m_store.setText(key, value);
        states.push_back(m_store.all());
    }
    using engine::Store::setValues;
    void setValues(std::span<const engine::StoreEntry> entries) override {
        m_store.setValues(entries);
        states.push_back(m_store.all());
    }
    State all() const override { return m_store.all(); }
    std::vector<State> states;

private:
    engine::MemoryStore m_store;
};

struct StoreFixture {
    std::vector<std::pair<std::string, engine::StoreValue>> values;
};

// A harness on a CommitLog, with the first start done and `before` written, and `scene` loaded.
CommitLog* openScene(test::Harness& h, int scene, const StoreFixture& before) {
    auto log = std::make_unique<CommitLog>();
    CommitLog* raw = log.get();
    useStore(h, std::move(log));
    for (const char* flag : {"inicount", "StadoSonido", "ShowCapsule"}) raw->setInt(flag, 1);
    for (const auto& [k, v] : before.values) raw->setValues({{k, v}});
    h.loadScene(scene);
    h.frames(1);
    raw->states.clear();
    return raw;
}

template <class T>
T* firstComponent(test::Harness& h) {
    T* found = nullptr;
    h.world->forEachObject([&](engine::GameObject& o) {
        if (!found) found = o.getComponent<T>();
    });
    return found;
}

void recordScore(int32_t score) {
    game::matchManager()->virusMuertos = score;
    game::matchManager()->EfectPoint();
}

struct GroupCase {
    const char* name;
    int scene;
    StoreFixture before;
    std::function<void(test::Harness&)> step;
    std::vector<std::string> group;  // the keys the step changes together
};

class GroupedStep : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupedStep, NoKillCanLeaveItHalfDone) {
    const GroupCase& c = GetParam();
    test::Harness h;
    CommitLog* store = openScene(h, c.scene, c.before);
    ASSERT_EQ(h.world->loadError(), "");
    auto groupOf = [&](const CommitLog::State& state) {
        CommitLog::State g;
        for (const auto& key : c.group)
            if (auto it = state.find(key); it != state.end()) g.insert(*it);
        return g;
    };
    const CommitLog::State before = groupOf(store->all());
    c.step(h);
    const CommitLog::State after = groupOf(store->all());
    ASSERT_NE(after, before) << "the step changed nothing, so nothing was tried";
    ASSERT_FALSE(store->states.empty());
    for (size_t i = 0; i < store->states.size(); ++i) {
        const CommitLog::State seen = groupOf(store->states[i]);
        EXPECT_TRUE(seen == before || seen == after)
            << "a kill after commit " << i + 1 << " of " << store->states.size() << " leaves "
            << ::testing::PrintToString(seen) << ", neither the state before the step nor the one after it";
    }
}

const StoreFixture kTable = {{{"Record", 310}, {"Record2", 200}, {"Record3", 100}}};

INSTANTIATE_TEST_SUITE_P(
    Store, GroupedStep,
    ::testing::Values(
        GroupCase{"FirstPlace", 1, kTable, [](test::Harness&) { recordScore(400); },
                  {"Record", "Record2", "Record3"}},
        GroupCase{"SecondPlace", 1, kTable, [](test::Harness&) { recordScore(250); },
                  {"Record", "Record2", "Record3"}},
        GroupCase{"ThirdPlace", 1, kTable, [](test::Harness&) { recordScore(150); },
                  {"Record", "Record2", "Record3"}},
        GroupCase{"Unlock", 1, {{{"virusDth", 500}}},
                  [](test::Harness&) {
                      game::matchManager()->virusMuertos = 119;
                      game::matchManager()->DowPoint();
                  },
                  {"Principiante", "logro"}},
        GroupCase{"Buy", 0, {{{"monedas", 500}}},
                  [](test::Harness& h) { firstComponent<game::Menu>(h)->ComprarCapsula2(); },
                  {"monedas", "capsula2"}},
        GroupCase{"Claim", 0, {{{"monedas", 100}, {"OldTime", std::string("Sunday:June:2024")}}},
                  [](test::Harness& h) { firstComponent<game::diaBonifi>(h)->RecivirRecompensa(); },
                  {"monedas", "OldTime"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- counters at the ends of 32 bits ----------------------------------------------------------

struct CounterCase {
    const char* name;
    int scene;
    StoreFixture before;
    std::function<void(test::Harness&)> step;
    StoreFixture after;  // what the store holds then
};

class CounterEnd : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterEnd, NeverWrapsRound) {
    const CounterCase& c = GetParam();
    test::Harness h;
    CommitLog* store = openScene(h, c.scene, c.before);
    ASSERT_EQ(h.world->loadError(), "");
    c.step(h);
    for (const auto& [key, value] : c.after.values) {
        auto all = store->all();
        auto it = all.find(key);
        ASSERT_NE(it, all.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
}

constexpr int32_t kNearTheTop = 2147483640;

game::timeBala* weapon(test::Harness& h) { return h.comp<game::timeBala>("Player"); }

INSTANTIATE_TEST_SUITE_P(
    Store, CounterEnd,
    ::testing::Values(
        CounterCase{"BonusClaim", 0, {{{"monedas", kNearTheTop}}},
                    [](test::Harness& h) { firstComponent<game::diaBonifi>(h)->RecivirRecompensa(); },
                    {{{"monedas", INT32_MAX}}}},
        CounterCase{"BankedMatchCoins", 1, {{{"monedas", kNearTheTop}}},
                    [](test::Harness& h) {
                        weapon(h)->monedas = 50;
                        game::matchManager()->SumarMonedasTotales();
                    },
                    {{{"monedas", INT32_MAX}}}},
        CounterCase{"BankedMatchCoinsOnADebt", 1, {{{"monedas", INT32_MIN}}},
                    [](test::Harness& h) {
                        weapon(h)->monedas = -5;
                        game::matchManager()->SumarMonedasTotales();
                    },
                    {{{"monedas", INT32_MIN}}}},
        CounterCase{"LifetimeKills", 1, {{{"virusDth", INT32_MAX}}},
                    [](test::Harness&) { game::matchManager()->DowPoint(); }, {{{"virusDth", INT32_MAX}}}},
        CounterCase{"UnlockCount", 1, {{{"logro", INT32_MAX}}},
                    [](test::Harness&) {
                        game::matchManager()->virusMuertos = 119;
                        game::matchManager()->DowPoint();
                    },
                    {{{"logro", INT32_MAX}, {"Principiante", 1}}}},
        CounterCase{"MatchKills", 1, {},
                    [](test::Harness&) {
                        game::matchManager()->virusMuertos = INT32_MAX;
                        game::matchManager()->DowPoint();
                        EXPECT_EQ(game::matchManager()->virusMuertos, INT32_MAX);
                    },
                    {}},
        CounterCase{"MatchCoins", 1, {},
                    [](test::Harness& h) {
                        weapon(h)->monedas = INT32_MAX;
                        engine::GameObject& coin = h.world->createObject("Coin");
                        coin.setTag("powerUp");
                        weapon(h)->onTriggerEnter(coin);
                        EXPECT_EQ(weapon(h)->monedas, INT32_MAX);
                    },
                    {}},
        CounterCase{"BuyWithTheLeastTotal", 0, {{{"monedas", INT32_MIN}, {"capsula2", 0}}},
                    [](test::Harness& h) { firstComponent<game::Menu>(h)->ComprarCapsula2(); },
                    {{{"monedas", INT32_MIN}, {"capsula2", 0}}}},
        CounterCase{"BuyWithADebt", 0, {{{"monedas", -1}, {"capsula5", 0}}},
                    [](test::Harness& h) { firstComponent<game::Menu>(h)->ComprarCapsula5(); },
                    {{{"monedas", -1}, {"capsula5", 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a key stored with the other type ---------------------------------------------------------

// Loads level 1 and plays one match with the bot; a match still running after `playFor` seconds is
// ended through the pause panel's control, as a player would. Returns once the score is counted up.
bool playMatch(test::Harness& h, float playFor = 10) {
    h.loadScene(1);
    h.frames(1);
    if (!h.world->loadError().empty()) return false;
    h.find("Player")->addComponent<app::AutoPilot>();
    for (int i = 0; i < 60 * 10 && !game::matchManager()->gameStated; ++i) h.frames(1);
    for (int i = 0; i < int(playFor * 60) && game::matchManager()->gameStated; ++i) h.frames(1);
    if (game::matchManager()->gameStated) game::matchManager()->call("OverGame");
    for (int i = 0; i < 60 * 60 && !game::matchManager()->door; ++i) h.frames(1);
    return game::matchManager()->door;
}

TEST(StoreFaults, KeysHoldingTheOtherTypeReadAsAbsentAndTheGameRuns) {
    TempDir dir;
    {
        // What some other build or a hand edit could have left: texts where the game keeps integers
        // and the other way round.
        auto store = SqliteStore::open(dir.path().string());
        store->setInt("inicount", 1);
        store->setText("monedas", "350");
        store->setText("ShowCapsule", "1");
        store->setText("StadoSonido", "on");
        store->setInt("OldTime", 5);
        store->setText("Record", "12");
    }
    test::Harness h;
    LogLines log;
    auto* store = SqliteStore::open(dir.path().string()).release();
    useStore(h, std::unique_ptr<SqliteStore>(store));
    h.loadScene(0);
    h.advance(2);
    ASSERT_EQ(h.world->loadError(), "");
    h.loadScene(1);
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    h.find("Player")->addComponent<app::AutoPilot>().giveUpAfter = 5;
    h.advance(30);
    EXPECT_EQ(h.world->activeSceneIndex(), 1);
    // Each wrong-type key warns once however often the game reads it.
    for (const char* key : {"\"monedas\"", "\"ShowCapsule\"", "\"StadoSonido\""})
        EXPECT_LE(log.containing(key), 1u) << key;
    EXPECT_EQ(log.containing("\"ShowCapsule\" holds a text"), 1u);
    // A write of the right type takes the key over, and survives a reopen.
    store->setInt("ShowCapsule", 2);
    h.world.reset();
    h.services.store.reset();
    auto reopened = SqliteStore::open(dir.path().string());
    EXPECT_EQ(reopened->getInt("ShowCapsule"), 2);
    EXPECT_EQ(reopened->getText("OldTime"), "");
}

// --- a full data folder -----------------------------------------------------------------------

// A tiny tmpfs stands for a full disk; it needs the rights to mount one.
class FullFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_mount = m_dir.path() / "data";
        fs::create_directories(m_mount);
        if (mount("tmpfs", m_mount.c_str(), "tmpfs", 0, ("size=" + std::to_string(sizeKb()) + "k").c_str()) != 0)
            GTEST_SKIP() << "cannot mount a " << sizeKb() << " KB tmpfs here (" << std::strerror(errno)
                         << "); this test needs root with mount rights";
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted) umount2(m_mount.c_str(), MNT_DETACH);
    }
    virtual int sizeKb() const { return 256; }
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(m_mount))
            if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    // Fills what is left of the folder; returns the filler's path.
    fs::path fill() {
        fs::path filler = m_mount / "filler";
        std::ofstream out(filler, std::ios::binary);
        std::string block(512, 'f');
        for (int i = 0; i < 4096 && out; ++i) out.write(block.data(), std::streamsize(block.size())).flush();
        return filler;
    }
    TempDir m_dir;
    fs::path m_mount;
    bool m_mounted = false;
};

TEST_F(FullFolder, GameKeepsRunningSaysSoOnceAndLosesNothingStored) {
    {
        auto store = SqliteStore::open(m_mount.string());
        ASSERT_TRUE(store->persistent());
        store->setInt("inicount", 1);
        store->setInt("monedas", 350);
        store->setInt("ShowCapsule", 1);
        store->setInt("Record", 12);
        store->setText("OldTime", "Monday:June:2024");
        store->checkpoint();
    }
    fs::path filler = fill();
    {
        test::Harness h;
        LogLines log;
        auto* store = SqliteStore::open(m_mount.string()).release();
        useStore(h, std::unique_ptr<SqliteStore>(store));
        EXPECT_EQ(store->getInt("monedas"), 350) << "a full folder still reads";
        h.loadScene(0);
        h.advance(1);
        ASSERT_EQ(h.world->loadError(), "");
        // Play matches, which write kills, records and coins into the full store.
        for (int match = 0; match < 2; ++match) ASSERT_TRUE(playMatch(h)) << "match " << match << " did not end";
        for (int i = 0; i < 200; ++i) store->setText("filler" + std::to_string(i), std::string(500, 'x'));
        EXPECT_EQ(store->getText("filler199"), std::string(500, 'x')) << "values live on in memory";
        // Whether the open or a later write meets the full folder first, it is reported once.
        EXPECT_EQ(log.containing("prefs.sqlite3"), 1u) << ::testing::PrintToString(log.lines);
        EXPECT_EQ(log.containing("kept in memory"), 1u) << ::testing::PrintToString(log.lines);
        EXPECT_GT(store->getInt("virusDth"), 0) << "the matches counted their kills in memory";
    }
    fs::remove(filler);
    auto store = SqliteStore::open(m_mount.string());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("monedas") >= 350, true);
    EXPECT_EQ(store->getInt("Record") >= 12, true);
    EXPECT_EQ(store->getInt("ShowCapsule"), 1);
    EXPECT_EQ(store->getText("OldTime"), "Monday:June:2024");
}

// A folder so small that the journal and its index fill it after a few writes.
class TinyFolder : public FullFolder {
protected:
    int sizeKb() const override { return 64; }
};

TEST_F(TinyFolder, FillingUpInTheMiddleOfACheckpointKeepsTheFileAndWhatReachedIt) {
    int reached = -1;
    {
        LogLines log;
        auto store = SqliteStore::open(m_mount.string());
        ASSERT_TRUE(store->persistent());
        for (int i = 0; i < 200 && reached < 0; ++i) {
            store->setText(fmt::format("k{}", i), std::string(300, char('a' + i % 26)));
            if (log.containing("cannot be saved")) reached = i;
            if (i % 4 == 3) store->checkpoint();
        }
        ASSERT_GT(reached, 0) << "the folder never filled up";
        store->checkpoint();
    }
    LogLines log;
    auto store = SqliteStore::open(m_mount.string());
    EXPECT_TRUE(setAside().empty()) << "a good store was set aside as unreadable: "
                                    << ::testing::PrintToString(log.lines);
    for (int i = 0; i < reached; ++i)
        EXPECT_EQ(store->getText(fmt::format("k{}", i)), std::string(300, char('a' + i % 26))) << "k" << i;
}

// --- values the game never writes -------------------------------------------------------------

// Records every clip started, so that "silent" means no sound was asked for at all.
class RecordingAudio final : public engine::AudioDevice {
public:
    bool available() const override { return true; }
    void registerClip(int, const engine::Pcm&) override {}
    void releaseClip(int) override {}
    int play(int clip, bool, float) override {
        played.push_back(clip);
        return int(played.size());
    }
    void stop(int) override {}
    bool isPlaying(int) const override { return false; }
    void setVolume(int, float) override {}
    std::vector<int> played;
};

class OddValue : public ::testing::Test {
protected:
    void SetUp() override {
        auto audio = std::make_unique<RecordingAudio>();
        m_audio = audio.get();
        h.services.audio = std::move(audio);
        h.store->setInt("inicount", 1);
        h.store->setInt("ShowCapsule", 1);
        h.store->setInt("StadoSonido", 1);
        h.store->setInt("StadoMusic", 0);
    }
    void playLevel() { ASSERT_TRUE(playMatch(h)) << "the match did not end"; }
    std::set<std::string> playedClips() const {
        std::set<std::string> names;
        for (int id : m_audio->played) names.insert(h.content->clipName(id));
        return names;
    }
    int activeBullets() const {
        int n = 0;
        h.world->forEachObject([&](engine::GameObject& o) {
            if (o.activeInHierarchy() && o.tag() == "bala") ++n;
        });
        return n;
    }

    test::Harness h;
    RecordingAudio* m_audio = nullptr;
};

class CapsuleOutOfRange : public OddValue, public ::testing::WithParamInterface<int> {};

TEST_P(CapsuleOutOfRange, FiresAsCapsuleOneAndWarnsOnce) {
    const int capsule = GetParam();
    h.store->setInt("ShowCapsule", capsule);
    h.loadScene(1);
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    auto* weapon = h.comp<game::timeBala>("Player");
    ASSERT_NE(weapon, nullptr);
    h.find("Player")->addComponent<app::AutoPilot>();
    int bulletsSeen = 0;
    bool ran = false;
    for (int i = 0; i < 60 * 8; ++i) {
        h.frames(1);
        bulletsSeen += activeBullets();
        ran = ran || game::matchManager()->gameStated;
    }
    ASSERT_TRUE(ran) << "the match never started, so nothing was tried";
    EXPECT_GT(bulletsSeen, 0);
    EXPECT_EQ(weapon->selectedCap, 1);
    EXPECT_EQ(weapon->shoterBala.tpl, weapon->balaCap1.tpl);
    EXPECT_EQ(h.logCount("the selected capsule " + std::to_string(capsule) +
                         " is not one of 1 to 7; the capsule fires as capsule 1"),
              1);
    EXPECT_EQ(playedClips().count(h.content->clipName(weapon->capsuleGo.id)), 1u);
}

INSTANTIATE_TEST_SUITE_P(Store, CapsuleOutOfRange, ::testing::Values(0, 99),
                         [](const auto& info) { return "Capsule" + std::to_string(info.param); });

// The character of a value: which of the three models shows and which shield-hit animation plays.
struct CharacterCase {
    int slecPlayer;
    const char* shown;     // the model comproPlayer activates; "" when it changes nothing
    const char* animation; // the GameManager field AnimacionEScudo plays; "" for none
};

class CharacterValue : public OddValue, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterValue, ShowsAndPlaysAsChosen) {
    const CharacterCase& c = GetParam();
    h.store->setInt("SlecPlayer", c.slecPlayer);
    h.loadScene(1);
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    // What the level designer left active, which a value outside 0 to 2 must leave alone.
    std::string error;
    auto scene = h.content->scene(1, error);
    ASSERT_TRUE(scene) << error;
    std::function<const engine::ObjectDesc*(const std::vector<engine::ObjectDesc>&, const std::string&)> findDesc =
        [&](const std::vector<engine::ObjectDesc>& list, const std::string& name) -> const engine::ObjectDesc* {
        for (const auto& d : list) {
            if (d.name == name) return &d;
            if (const auto* f = findDesc(d.children, name)) return f;
        }
        return nullptr;
    };
    for (const char* model : {"Rich", "Murk", "Malgar"}) {
        engine::GameObject* o = h.find(model);
        ASSERT_NE(o, nullptr) << model;
        const engine::ObjectDesc* d = findDesc(scene->objects, model);
        ASSERT_NE(d, nullptr) << model;
        bool expected = *c.shown ? std::string(c.shown) == model : d->active;
        EXPECT_EQ(o->activeSelf(), expected) << model << " with SlecPlayer " << c.slecPlayer;
    }

    auto* gm = game::matchManager();
    ASSERT_NE(gm, nullptr);
    engine::Animation* anims[] = {gm->colisionEscudo1.get(), gm->colisionEscudo2.get(), gm->colisionEscudo3.get()};
    for (auto* a : anims) {
        ASSERT_NE(a, nullptr);
        a->stop();
    }
    EXPECT_TRUE(gm->call("AnimacionEScudo"));
    const char* names[] = {"colisionEscudo1", "colisionEscudo2", "colisionEscudo3"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(anims[i]->isPlaying(), std::string(c.animation) == names[i]) << names[i];
}

INSTANTIATE_TEST_SUITE_P(Store, CharacterValue,
                         ::testing::Values(CharacterCase{0, "Rich", "colisionEscudo1"},
                                           CharacterCase{2, "Malgar", "colisionEscudo3"},
                                           CharacterCase{-1, "", ""}, CharacterCase{5, "", ""}),
                         [](const auto& info) {
                             int v = info.param.slecPlayer;
                             return std::string("SlecPlayer") + (v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v));
                         });

// The sounds that play whatever the sound flag says, by their clips in the real content: the
// achievement pop-up, the count-up and its finish on the game-over panel, an enemy shot's hit, the
// spawn of a virus and the bomb's explosion.
const std::set<std::string> kUngatedClips = {"achievement", "count_tick", "finish", "shot_hit", "spawn", "explosion"};

struct SoundCase {
    int flag;
    bool gatedSoundsPlay;
};

class SoundFlag : public OddValue, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundFlag, OnlyOneTurnsSoundOn) {
    const SoundCase& c = GetParam();
    h.store->setInt("StadoSonido", c.flag);
    h.loadScene(0);
    h.advance(1);
    ASSERT_EQ(h.world->loadError(), "");
    auto* sonidoImage = h.comp<engine::Image>("Button Sonido");
    ASSERT_NE(sonidoImage, nullptr);
    const engine::SpriteRef before = sonidoImage->sprite;
    // Menu controls that make a sound when sound is on.
    for (const char* control : {"Capsula 1", "Button Personajes", "Button CerrarPersonajes"}) {
        engine::GameObject* o = h.find(control);
        ASSERT_NE(o, nullptr) << control;
        if (auto* b = o->getComponent<engine::Button>()) b->press();
        h.frames(2);
    }
    if (c.flag != 0 && c.flag != 1) {
        // Sonido leaves a value it does not know alone: no flip, no new picture.
        h.find("Button Sonido")->getComponent<engine::Button>()->press();
        h.frames(2);
        EXPECT_EQ(h.store->getInt("StadoSonido"), c.flag);
        EXPECT_EQ(sonidoImage->sprite, before);
    }
    playLevel();
    std::set<std::string> gated;
    for (const std::string& clip : playedClips())
        if (!kUngatedClips.count(clip)) gated.insert(clip);
    if (c.gatedSoundsPlay) {
        EXPECT_FALSE(gated.empty()) << "with sound on, the menu and the match make sounds";
    } else {
        std::string list;
        for (const auto& g : gated) list += g + " ";
        EXPECT_TRUE(gated.empty()) << "with \"StadoSonido\" " << c.flag << " these still played: " << list;
    }
}

INSTANTIATE_TEST_SUITE_P(Store, SoundFlag,
                         ::testing::Values(SoundCase{1, true}, SoundCase{0, false}, SoundCase{2, false}),
                         [](const auto& info) { return "StadoSonido" + std::to_string(info.param.flag); });

}  // namespace
