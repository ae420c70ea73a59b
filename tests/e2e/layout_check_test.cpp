// The layout check: every text of the game fits its box in every language and at every number, and
// the check reports what does not, as the command `pyxalo --check-layout` prints it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/layout_check.hpp"
#include "app/register.hpp"
#include "engine/desktop/font_metrics.hpp"
#include "engine/registry.hpp"

namespace {

using nlohmann::json;

TEST(LayoutCheck, EveryTextOfTheGameFitsInEveryLanguage) {
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    app::registerAllComponents(registry);
    app::registerAllShapes(shapes);
    std::string error;
    auto content = engine::Content::load(PYXALO_TEST_CONTENT, registry, shapes, error);
    ASSERT_TRUE(content) << error;
    engine::FontMetrics fonts;
    app::LayoutCheckSummary s = app::checkLayout(*content, fonts, [](const json& problem) { ADD_FAILURE() << problem.dump(); });
    EXPECT_EQ(s.problems, 0);
    EXPECT_EQ(s.scenes, content->sceneCount());
    // Every scene's texts, in twelve languages, with the counts at their widest.
    EXPECT_GT(s.elements, 100);
    EXPECT_GT(s.cases, 12 * s.elements);
}

// Runs `pyxalo --check-layout` on other content; standard error is dropped.
struct CheckRun {
    int status = -1;
    std::vector<json> lines;
};

CheckRun checkContent(const std::string& contentDir) {
    CheckRun r;
    int out[2];
    if (pipe(out) != 0) return r;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        close(out[0]);
        setenv("PYXALO_CONTENT_DIR", contentDir.c_str(), 1);
        char* argv[] = {const_cast<char*>("pyxalo"), const_cast<char*>("--check-layout"), nullptr};
        execv(PYXALO_BINARY, argv);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(out[0], buf.data(), buf.size())) > 0) text.append(buf.data(), size_t(n));
    close(out[0]);
    int st = 0;
    waitpid(child, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) r.lines.push_back(json::parse(line));
    return r;
}

TEST(LayoutCheck, TheCommandPrintsALinePerProblemAndASummaryAndFails) {
    CheckRun r = checkContent(std::string(PYXALO_TEST_FIXTURES) + "/layout");
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.lines.empty());
    const json summary = r.lines.back();
    r.lines.pop_back();
    ASSERT_TRUE(summary.contains("summary")) << summary.dump();
    EXPECT_EQ(summary["summary"]["problems"], r.lines.size());
    EXPECT_EQ(summary["summary"]["languages"], 12);

    std::map<std::string, json> byObject;
    for (const json& l : r.lines) byObject[l["object"].get<std::string>() + " " + l["problem"].get<std::string>()] = l;
    ASSERT_EQ(byObject.size(), 3u) << json(r.lines).dump();
    // Too big at its only size, in every language alike: one line names them all.
    const json& narrow = byObject["Canvas/Narrow does not fit"];
    EXPECT_EQ(narrow["text"], "PROFESSIONNEL");
    EXPECT_EQ(narrow["langs"].size(), 12u);
    EXPECT_EQ(narrow["box"], json::array({200, 60}));
    EXPECT_EQ(narrow["minSize"], 60);
    EXPECT_GT(narrow["needs"][0].get<double>(), 200);
    EXPECT_EQ(byObject["Canvas/Emoji missing glyphs"]["glyphs"], "U+1F600");
    // Only the Russian text is too long even at the smallest size.
    const json& title = byObject["Canvas/Title does not fit"];
    EXPECT_EQ(title["langs"], json::array({"ru"}));
    EXPECT_EQ(title["text"], "ИГРА ОКОНЧЕНА ПОЛНОСТЬЮ");
}

}  // namespace
