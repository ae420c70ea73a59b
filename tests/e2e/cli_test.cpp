// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/desktop/png_file.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a separate process through the shell and judges it by its exit status
// and by the text it prints. Each test works in a private folder made by the Cli fixture, where it
// writes scenario files and keeps the program's store. Runs share nothing but the files in that
// folder and the environment, so a value that one run stores and a later dump prints has been on
// disk in between. Across the tests, status 0 stands for success, 1 for a scenario with a failed
// step and 2 for input refused at the start.
struct Result {
    int status = -1;
    std::string out;
};

// Runs the program with arguments (no shell words in them); standard error is folded in. A run that
// hangs is ended after a minute (status 124).
Result runPyxalo(const std::string& args) {
    // The status stays -1 if the shell cannot be started, which matches none of the codes the
    // tests expect.
    Result r;
    // With both streams in one text, the tests that count lines also fail on a stray diagnostic
    // printed beside the expected error.
    std::string cmd = "timeout 60 " + std::string(PYXALO_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    // The output is read to its end before pclose, since closing the pipe earlier could end a
    // program that is still writing. fread returns a byte count here, so a short last block is
    // appended at its true length.
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2. A shell ended by a signal has no exit code and gives -1.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test name
        // separates the tests within one of them.
        dir = fs::temp_directory_path() / ("pyxalo-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring its old store into this
        // test.
        fs::remove_all(dir);
        // A parameterised test has a slash in its name, as in ExitsWithTwoAndOneLine/notJson, so
        // its folder lies one level deeper and both levels have to be made.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes a file into the test's folder, replacing one of the same name, and returns its path
    // for the command line. The temporary stream closes at the end of its statement, so the text
    // is complete before a program is started on it.
    std::string file(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // SetUp does not create this folder, so a test's first run starts without one. Passing the
    // same argument to several runs makes them share a store.
    std::string dataArg() const { return "--data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(Cli, DumpStoreOnAnEmptyFolderPrintsAnEmptyObject) {
    Result r = runPyxalo("--dump-store " + dataArg());
    EXPECT_EQ(r.status, 0);
    // The exact comparison also shows that nothing went to standard error.
    EXPECT_EQ(r.out, "{}\n");
}

TEST_F(Cli, ScenarioStoreWritesShowInALaterDump) {
    // One number and one string are stored, so the later dump has to keep both kinds of value.
    std::string s = file("s.json", R"({"scene": ")" + std::string(PYXALO_TEST_FIXTURES) +
                                       R"(/content/scene_a.json", "steps": [{"store": {"monedas": 42, "OldTime": "lunes:junio:2024"}}, {"frames": 1}]})");
    Result a = runPyxalo("--headless --scenario " + s + " " + dataArg());
    ASSERT_EQ(a.status, 0) << a.out;
    Result d = runPyxalo("--dump-store " + dataArg());
    auto j = nlohmann::json::parse(d.out);
    EXPECT_EQ(j["monedas"], 42);
    EXPECT_EQ(j["OldTime"], "lunes:junio:2024");
}

// The label becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores. The text is the whole scenario file.
struct Malformed {
    const char* label;
    const char* text;
};

class MalformedScenario : public Cli, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedScenario, ExitsWithTwoAndOneLine) {
    std::string s = file("bad.json", GetParam().text);
    Result r = runPyxalo("--headless --scenario " + s + " " + dataArg());
    EXPECT_EQ(r.status, 2) << r.out;
    // Exactly one newline means one finished line; a message without its line end would count as
    // none.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("bad.json"), std::string::npos) << r.out;
}

// Some rows aim at checks that are easy to get past: 1e300 is a finite number, and 4294967297 is
// 2^32 + 1, which would become scene 1 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(Table, MalformedScenario,
                         ::testing::Values(Malformed{"notJson", "{\"scene\": 0, \"steps\": ["},
                                           Malformed{"noSteps", R"({"scene": 0})"},
                                           Malformed{"badStep", R"({"scene": 0, "steps": [{"advance": "soon"}]})"},
                                           Malformed{"unknownStep", R"({"scene": 0, "steps": [{"jump": 1}]})"},
                                           Malformed{"twoKeys", R"({"scene": 0, "steps": [{"frames": 1, "advance": 1}]})"},
                                           Malformed{"badClock", R"({"scene": 0, "steps": [{"clock": "tomorrow"}]})"},
                                           Malformed{"advanceForEver", R"({"scene": 0, "steps": [{"advance": 1e300}]})"},
                                           Malformed{"advanceTooLong", R"({"scene": 0, "steps": [{"advance": 3600.5}]})"},
                                           Malformed{"framesForEver", R"({"scene": 0, "steps": [{"frames": 1000000000000}]})"},
                                           Malformed{"sceneBeyond32Bits", R"({"scene": 4294967297, "steps": [{"frames": 1}]})"},
                                           Malformed{"noSuchScene", R"({"scene": 4, "steps": [{"frames": 1}]})"},
                                           Malformed{"noSuchSceneFile", R"({"scene": "no-such-scene.json", "steps": [{"frames": 1}]})"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Depth 3 gives "[[[]]]". The brackets balance, so the text is valid JSON and its depth is the
// only reason to refuse it.
std::string nestedArrays(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// 100,000 levels deep: refused while parsing, where walking it would overflow the stack.
TEST_F(Cli, DeeplyNestedScenarioOrSceneIsRefusedWithOneLine) {
    file("deep-scene.json", R"({"objects": [{"name": "x", "comment": )" + nestedArrays(100000) + "}]}");
    // The first scenario is too deep itself, in the value of a step; the second is shallow but
    // names a scene file that is too deep. Both refusals must name bad.json, the scenario given on
    // the command line.
    const std::string scenarios[] = {
        R"({"scene": 0, "steps": [{"set": {"target": "a/B/c", "value": )" + nestedArrays(100000) + "}}]}",
        R"({"scene": "deep-scene.json", "steps": [{"frames": 1}]})"};
    for (const std::string& text : scenarios) {
        std::string s = file("bad.json", text);
        Result r = runPyxalo("--headless --scenario " + s + " " + dataArg());
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find("bad.json"), std::string::npos) << r.out;
        // Without this check, a refusal for some other reason, such as the unknown target, would
        // pass too.
        EXPECT_NE(r.out.find("nested deeper than 64 levels"), std::string::npos) << r.out;
    }
}

// The arguments stand in the command as written and the shell splits them at the spaces. The label
// follows the same naming rules as in Malformed.
struct BadValue {
    const char* label;
    const char* args;
    const char* named;  // the option the message names
};

class BadCommandLineValue : public Cli, public ::testing::WithParamInterface<BadValue> {};

// Refused at once with one line and code 2, not played as something else or run for ever.
TEST_P(BadCommandLineValue, ExitsWithTwoAndOneLine) {
    Result r = runPyxalo(std::string(GetParam().args) + " " + dataArg());
    // A value that was accepted and ran on without end would show here as 124, from the time limit
    // in runPyxalo.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find(GetParam().named), std::string::npos) << r.out;
}

// The numbers are chosen to slip past simple checks. 1e-40 is above zero but below the smallest
// normal 32-bit float, 1e300 is finite, and nan makes every ordered comparison false, so a test
// for "too large" alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLineValue,
    ::testing::Values(BadValue{"levelAfterTheLast", "--headless --autoplay --level 4", "--level 4"},
                      BadValue{"botInTheMenu", "--headless --autoplay --level 0", "--level 0"},
                      BadValue{"gameLevelAfterTheLast", "--headless --level 4 --frames 1", "--level 4"},
                      BadValue{"frameDtNearZero", "--headless --autoplay --level 1 --frame-dt 1e-40", "--frame-dt"},
                      BadValue{"frameDtInfinite", "--headless --autoplay --level 1 --frame-dt inf", "--frame-dt"},
                      BadValue{"maxSecondsInfinite", "--headless --autoplay --level 1 --max-seconds inf", "--max-seconds"},
                      BadValue{"maxSecondsNotANumber", "--headless --autoplay --level 1 --max-seconds nan", "--max-seconds"},
                      BadValue{"maxSecondsAbsurd", "--headless --autoplay --level 1 --max-seconds 1e300", "--max-seconds"},
                      BadValue{"unknownBotProfile", "--headless --autoplay=pro --level 1", "--autoplay"}),
    [](const auto& info) { return std::string(info.param.label); });

// The content is read while the window opens; a level that is not there is still what a run
// without a display is told, not that it has no display.
TEST_F(Cli, AMissingLevelIsToldBeforeAMissingDisplay) {
    const char* was = std::getenv("SDL_VIDEODRIVER");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the
    // pointer serves only to tell a variable that was unset from one that was set but empty.
    const std::string before = was ? was : "";
    ::setenv("SDL_VIDEODRIVER", "none-such", 1);
    // Without --headless the run needs a window, and the made-up driver name, inherited by the
    // child, rules one out. Both faults are present, so the message shows which one is reported.
    Result r = runPyxalo("--level 4 " + dataArg());
    if (was) ::setenv("SDL_VIDEODRIVER", before.c_str(), 1);
    else ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("--level 4"), std::string::npos) << r.out;
}

// The load value is pasted into the scenario as raw JSON, so a scene name carries its own quotes.
// The message must be the start of the error text, since the test looks for it directly after
// "step 2: ".
struct FailingLoad {
    const char* label;
    const char* load;      // the value of the "load" step
    const char* message;   // a part of its error line
};

// Content of two scenes, the second of which cannot be read, beside the game's art and sound.
class LoadStep : public Cli, public ::testing::WithParamInterface<FailingLoad> {
protected:
    // The base SetUp has to run first, because it sets and empties the folder that everything
    // below is built in.
    void SetUp() override {
        Cli::SetUp();
        fs::path content = dir / "content";
        fs::create_directories(content);
        // The paths are made relative to the content folder, where the config that holds them is
        // written.
        const fs::path art = fs::relative(fs::path(PYXALO_TEST_CONTENT) / "art" / "sprites.json", content);
        const fs::path audio = fs::relative(fs::path(PYXALO_TEST_CONTENT) / "audio" / "sounds.json", content);
        // The order of the list gives the scene numbers: first.json is 0, broken.json is 1, and 2
        // is the first number with no scene.
        std::ofstream(content / "config.json")
            << nlohmann::json{{"scenes", {"first.json", "broken.json"}}, {"sprites", art}, {"sounds", audio}}.dump();
        std::ofstream(content / "first.json") << R"({"objects": [{"name": "In first"}]})";
        // The array and the object are never closed, so parsing fails on the first line, which the
        // expected "broken.json:1:" reflects.
        std::ofstream(content / "broken.json") << R"({"objects": [)";
        ::setenv("PYXALO_CONTENT_DIR", content.c_str(), 1);
    }
    // The variable belongs to the whole test process, so a later test would otherwise start the
    // program on a folder that has been deleted.
    void TearDown() override {
        ::unsetenv("PYXALO_CONTENT_DIR");
        Cli::TearDown();
    }
};

// A load that fails is a failed step: its error line, the scene that ran stays, the steps after it
// still run, and the scenario ends with code 1.
TEST_P(LoadStep, ThatFailsEndsTheScenarioWithOne) {
    // The load is the second step, hence "step 2" in the error. The inspect comes last and asks
    // for an object that only first.json has.
    std::string s = file("s.json", std::string(R"({"scene": 0, "steps": [{"frames": 1}, {"load": )") + GetParam().load +
                                       R"(}, {"frames": 1}, {"inspect": "In first"}]})");
    Result r = runPyxalo("--headless --scenario " + s + " " + dataArg());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(std::string(R"({"error":"step 2: )") + GetParam().message), std::string::npos) << r.out;
    // The inspected object proves two things at once: the steps after the failure ran, and the
    // first scene was still loaded.
    EXPECT_NE(r.out.find(R"({"object":{)"), std::string::npos) << r.out;
}

// 4294967297 must be reported in full; cut to 32 bits it would be 1 and give the broken.json error
// instead. The last message has backslashes before its quotes because the error line is itself
// JSON.
INSTANTIATE_TEST_SUITE_P(Table, LoadStep,
                         ::testing::Values(FailingLoad{"unreadableScene", "1", "broken.json:1:"},
                                           FailingLoad{"unreadableSceneByName", R"("broken")", "broken.json:1:"},
                                           FailingLoad{"noSuchNumber", "2", "there is no scene 2"},
                                           FailingLoad{"beyond32Bits", "4294967297", "there is no scene 4294967297"},
                                           FailingLoad{"noSuchName", R"("nowhere")", R"(there is no scene \"nowhere\")"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Cli, GalleryScreenshotShowsEverySpriteAndLine) {
    fs::path png = dir / "gallery.png";
    std::string s = file("g.json", R"({"scene": "scenes/gallery.json", "steps": [{"frames": 2}, {"screenshot": ")" +
                                       png.string() + R"("}]})");
    Result r = runPyxalo("--headless --scenario " + s + " " + dataArg());
    ASSERT_EQ(r.status, 0) << r.out;
    auto img = engine::loadPng(png.string());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    // Each of the eleven text lines holds light pixels in its own row (placed by the generator below
    // the sprites, in reference pixels at twice the picture's scale).
    std::vector<std::pair<int, int>> rows;
    // Collects the pixel rows of each object whose name starts with "Line ", at any depth; it is a
    // std::function so that it can call itself. The rect holds the centre y at index 1 and the
    // height at index 3: a centre of 400 and a height of 60 span 370 to 430, which is rows 185 to
    // 215 of the picture.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (o.value("name", std::string()).rfind("Line ", 0) == 0) {
            const auto& r = o.at("rect");
            const float y = r[1].get<float>(), h = r[3].get<float>();
            rows.emplace_back(int(y - h / 2) / 2, int(y + h / 2) / 2);
        }
        for (const auto& c : o.value("children", nlohmann::json::array())) walk(c);
    };
    const auto scene = nlohmann::json::parse(std::ifstream(std::string(PYXALO_TEST_CONTENT) + "/scenes/gallery.json"));
    for (const auto& o : scene.at("objects")) walk(o);
    // If the scene gained, lost or renamed a line, this stops the test before the count of lit
    // rows is compared with a stale number.
    ASSERT_EQ(rows.size(), 11u);
    int litRows = 0;
    for (auto [top, bottom] : rows) {
        int lit = 0;
        for (int y = top; y < bottom && y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                // Pixels are stored row by row with three bytes each: x 10, y 2 in a picture 540
                // wide starts at byte (2 * 540 + 10) * 3 = 3270.
                const uint8_t* p = &img->rgb[size_t(y * img->width + x) * 3];
                // All three channels must be bright, so a strong colour such as pure yellow, whose
                // blue is 0, does not count as text.
                if (p[0] > 160 && p[1] > 160 && p[2] > 160) ++lit;
            }
        // The threshold covers the line's whole band, so a few stray light pixels do not pass for
        // text.
        if (lit > 200) ++litRows;
    }
    EXPECT_EQ(litRows, 11);
}

TEST_F(Cli, VersionNamesTheReleaseAndTheBuild) {
    Result r = runPyxalo("--version");
    EXPECT_EQ(r.status, 0);
    // regex_match has to cover the entire output, so an extra line before or after the version
    // fails. The build part in parentheses may be anything but empty.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("pyxalo " PYXALO_VERSION " \\([^)]+\\)\n"))) << r.out;
}

// Every "--option" word of a text, with the manual page's escaped hyphens ("\-") read as hyphens.
std::set<std::string> optionWords(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> out;
    // A letter must follow the two hyphens, so a bare "--" is no option, and the match stops
    // before a value: "--autoplay=expert" yields "--autoplay". The set drops repeats and order,
    // which may differ between the texts compared.
    const std::regex word("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST_F(Cli, ManualPageListsExactlyTheOptionsAndKeysOfHelp) {
    Result help = runPyxalo("--help");
    ASSERT_EQ(help.status, 0);
    std::ifstream in(std::string(PYXALO_SOURCE_DIR) + "/data/pyxalo.6.in");
    ASSERT_TRUE(in);
    std::stringstream man;
    man << in.rdbuf();
    // Equality works in both directions: an option found in only one of the two texts fails the
    // test.
    EXPECT_EQ(optionWords(help.out), optionWords(man.str()));
    // Key names do not have the form of options, so optionWords cannot find them and they are
    // listed here by hand.
    for (const char* key : {"Escape", "F11", "Alt+Enter", "Start"}) {
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
        EXPECT_NE(man.str().find(key), std::string::npos) << key;
    }
}

TEST_F(Cli, BadOptionIsRefused) {
    Result r = runPyxalo("--frames many");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--frames"), std::string::npos);
}

// A new player who starts straight in a level gets what the menu's first start would have given,
// and a later run in a level changes none of it.
TEST_F(Cli, ALevelOnAFreshFolderRunsTheFirstStartOnce) {
    Result a = runPyxalo("--headless --level 2 --frames 2 " + dataArg());
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out.find("is not one of 1 to 7"), std::string::npos) << a.out;
    auto j = nlohmann::json::parse(runPyxalo("--dump-store " + dataArg()).out);
    const nlohmann::json firstStart = {{"StadoSonido", 1}, {"StadoMusic", 1}, {"monedas", 350}, {"capsula2", 0},
                                       {"capsula3", 0},    {"capsula4", 0},   {"capsula5", 0},   {"espada", 0},
                                       {"esfera", 0},      {"ShowCapsule", 1}, {"inicount", 1}};
    // Only the listed keys are compared, so the store may hold others. A missing key reads as null
    // and fails its own line, naming the key.
    for (const auto& [key, value] : firstStart.items()) EXPECT_EQ(j[key], value) << key;

    // The coins are changed to 42 because a repeated first start would set them back to 350; had
    // they been left at 350, the repeat would go unnoticed.
    std::string s = file("s.json", R"({"scene": ")" + std::string(PYXALO_TEST_FIXTURES) +
                                       R"(/content/scene_a.json", "steps": [{"store": {"monedas": 42}}, {"frames": 1}]})");
    ASSERT_EQ(runPyxalo("--headless --scenario " + s + " " + dataArg()).status, 0);
    ASSERT_EQ(runPyxalo("--headless --level 1 --frames 2 " + dataArg()).status, 0);
    EXPECT_EQ(nlohmann::json::parse(runPyxalo("--dump-store " + dataArg()).out)["monedas"], 42);
}

}  // namespace
