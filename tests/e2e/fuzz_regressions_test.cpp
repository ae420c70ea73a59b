// Every input the fuzzers once broke the program with, kept in fuzz/regressions/: each goes through
// the same path as in its fuzz target, and must be either refused with a message or loaded and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario.hpp"
#include "support/harness.hpp"

#ifndef PYXALO_FUZZ_REGRESSIONS
#define PYXALO_FUZZ_REGRESSIONS PYXALO_TEST_FIXTURES "/../../fuzz/regressions"
#endif

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs(const std::string& kind) {
    // A missing folder gives an empty list, not an error. Directory order is unspecified, so
    // sorting keeps the order of the inputs the same on every machine.
    std::vector<fs::path> out;
    fs::path dir = fs::path(PYXALO_FUZZ_REGRESSIONS) / kind;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests below loop over the inputs and would pass with nothing to loop over, so a wrong path
// or an emptied folder has to fail here.
TEST(FuzzRegressions, ThereAreSome) {
    EXPECT_FALSE(inputs("content").empty());
    EXPECT_FALSE(inputs("scenario").empty());
}

TEST(FuzzRegressions, ContentInputsAreRefusedOrRun) {
    for (const fs::path& p : inputs("content")) {
        SCOPED_TRACE(p.filename().string());
        const std::string text = bytes(p);
        // A new harness for each input, so that nothing loaded from one input can affect the next.
        test::Harness h;
        ASSERT_TRUE(h.content);
        std::string error;
        std::shared_ptr<const engine::SceneDesc> scene;
        ASSERT_NO_THROW(scene = h.content->sceneText(text, "scenes/fuzz-scene.json", error));
        if (scene) {
            h.loadSceneJson(text);
            h.frames(30);
        } else {
            EXPECT_FALSE(error.empty()) << "refused without a message";
        }
        error.clear();
        bool added = false;
        ASSERT_NO_THROW(added = h.content->addTemplatesText(text, "templates/fuzz.json", error));
        if (added) {
            // The text was accepted just above, so it is parsed again only to learn the template
            // names, and one object is made from each.
            auto j = nlohmann::json::parse(text);
            for (auto it = j["templates"].begin(); it != j["templates"].end(); ++it)
                h.world->instantiate(engine::TemplateRef{h.content->findTemplate(it.key())});
            h.frames(30);
            // The world holds objects made from these templates, so it is destroyed before the
            // templates are taken out of the content.
            h.world.reset();
            h.content->removeTemplates("templates/fuzz.json");
        } else {
            EXPECT_FALSE(error.empty()) << "refused without a message";
        }
    }
}

TEST(FuzzRegressions, ScenarioInputsAreRefusedOrRun) {
    for (const fs::path& p : inputs("scenario")) {
        SCOPED_TRACE(p.filename().string());
        std::string error;
        std::optional<app::Scenario> s;
        ASSERT_NO_THROW(s = app::parseScenario(bytes(p), p.filename().string(), error));
        if (!s) {
            EXPECT_NE(error.find(p.filename().string()), std::string::npos) << error;
            continue;
        }
        // Only scenes given by number are run. Any other scenario has passed once the parser has
        // accepted it.
        if (!s->scene.is_number_integer()) continue;
        // As in the fuzz target: at most a few seconds of frames in all.
        int64_t left = 240;
        for (nlohmann::json& step : s->steps) {
            // A step holds a single key, as the parser refuses a step with two, so the first entry
            // is the whole step.
            auto it = step.begin();
            if (it.key() == "frames") it.value() = std::min(it.value().get<int64_t>(), left);
            if (it.key() == "advance") it.value() = std::min(it.value().get<double>(), double(left) / 60);
        }
        test::Harness h;
        std::ostringstream out;
        app::ScenarioHooks hooks;
        // The output is collected and not examined: finishing without an exception is all that is
        // asked of an accepted scenario.
        EXPECT_NO_THROW(app::runScenario(*h.world, *s, hooks, out));
    }
}

}  // namespace
