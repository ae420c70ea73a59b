// Every text the game can show is drawn by the one font: the scenes' texts in all their languages,
// and the tables the code fills texts from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/desktop/font_metrics.hpp"

namespace {

void collect(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    for (const auto& e : j)
        if (j.is_array() || j.is_object()) collect(e, out);
}

// Text that the code writes into the scenes (the translation tables of the game).
std::vector<std::string> codeTables() {
    std::vector<std::string> texts;
    for (const char* dir : {"match", "menu", "core"}) {
        for (const auto& f : std::filesystem::directory_iterator(std::string(PYXALO_SOURCE_DIR) + "/" + dir)) {
            if (f.path().extension() != ".cpp") continue;
            std::ifstream in(f.path());
            std::string line;
            while (std::getline(in, line)) {
                // String literals only; escapes are not used in the tables.
                for (size_t a = line.find('"'); a != std::string::npos; a = line.find('"', a + 1)) {
                    size_t b = line.find('"', a + 1);
                    if (b == std::string::npos) break;
                    texts.push_back(line.substr(a + 1, b - a - 1));
                    a = b;
                }
            }
        }
    }
    return texts;
}

TEST(GameTexts, EveryTextOfTheScenesAndTablesHasItsGlyphs) {
    std::vector<std::string> texts = codeTables();
    for (const auto& f : std::filesystem::directory_iterator(std::string(PYXALO_TEST_CONTENT) + "/scenes"))
        collect(nlohmann::json::parse(std::ifstream(f.path())), texts);
    ASSERT_GT(texts.size(), 200u);
    // One pass over all of it (opening the font is the slow part), then name the texts at fault.
    std::string all;
    for (const std::string& t : texts) all += t;
    engine::FontMetrics fonts;
    auto missingIn = [&](const std::string& t) {
        std::vector<char32_t> out;
        fonts.missingGlyphs(t, false, out);
        fonts.missingGlyphs(t, true, out);
        return out;
    };
    auto missing = missingIn(all);
    if (!missing.empty()) {
        for (const std::string& t : texts)
            if (!missingIn(t).empty()) ADD_FAILURE() << "the font lacks characters of \"" << t << "\"";
    }
    EXPECT_TRUE(missing.empty());
}

}  // namespace
