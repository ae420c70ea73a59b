// Every text the game can show is drawn by the one font (the scenes' texts in all their languages,
// and the tables the code fills texts from), and breaks into lines by the engine's rules at the same
// places as ICU's line breaker, the reference for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

#include "engine/desktop/font_metrics.hpp"
#include "engine/line_breaks.hpp"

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

std::vector<std::string> gameTexts() {
    std::vector<std::string> texts = codeTables();
    for (const auto& f : std::filesystem::directory_iterator(std::string(PYXALO_TEST_CONTENT) + "/scenes"))
        collect(nlohmann::json::parse(std::ifstream(f.path())), texts);
    return texts;
}

// Breaks as "a|b" marks, for messages that show where they are.
std::string marked(const std::string& text, const std::vector<uint32_t>& breaks) {
    std::string out;
    size_t from = 0;
    for (uint32_t b : breaks) {
        out += text.substr(from, b - from) + "|";
        from = b;
    }
    return out + text.substr(from);
}

// ICU's own line breaker, which the game no longer links.
class IcuBreaker {
public:
    IcuBreaker() {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) m_iterator.reset();
    }
    ~IcuBreaker() {
        if (m_text) utext_close(m_text);
    }
    std::vector<uint32_t> breaks(const std::string& text) {
        std::vector<uint32_t> out;
        UErrorCode status = U_ZERO_ERROR;
        if (!m_iterator) return out;
        m_text = utext_openUTF8(m_text, text.data(), int64_t(text.size()), &status);
        m_iterator->setText(m_text, status);
        if (U_FAILURE(status)) return out;
        m_iterator->first();
        for (int32_t p = m_iterator->next(); p != icu::BreakIterator::DONE; p = m_iterator->next())
            if (p > 0 && size_t(p) < text.size()) out.push_back(uint32_t(p));
        return out;
    }

private:
    std::unique_ptr<icu::BreakIterator> m_iterator;
    UText* m_text = nullptr;
};

std::vector<uint32_t> ruleBreaks(const std::string& text) {
    std::vector<uint32_t> out;
    engine::ruleLineBreaks(text, out);
    return out;
}

TEST(GameTexts, EveryTextOfTheScenesAndTablesHasItsGlyphs) {
    std::vector<std::string> texts = gameTexts();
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

TEST(GameTexts, TheRuleBreakerBreaksEveryTextWhereIcuDoes) {
    IcuBreaker icu;
    engine::FontMetrics fonts;
    for (const std::string& text : gameTexts()) {
        // Paragraphs are broken apart before their lines are.
        for (size_t from = 0; from <= text.size();) {
            const size_t nl = std::min(text.find('\n', from), text.size());
            const std::string para = text.substr(from, nl - from);
            EXPECT_EQ(marked(para, ruleBreaks(para)), marked(para, icu.breaks(para)));
            // and the desktop's text metrics break by those rules
            std::vector<uint32_t> desktop;
            fonts.breaks(para, desktop);
            EXPECT_EQ(desktop, ruleBreaks(para));
            from = nl + 1;
        }
    }
}

// What a line breaker gets wrong first: punctuation that must stay with its word or character,
// numbers, marks, and the seams between scripts.
TEST(LineBreaks, TheRulesAgreeWithIcuAtTheHardPlaces) {
    const char* cases[] = {
        "GAME OVER",
        "  leading and trailing  ",
        "¡Nuevo récord!",
        "«Hola» dijo, \"adiós\" (otra vez) [fin] {x}",
        "e-mail well-known -5 -word 10-20",
        "and/or 1/2 3.14 a,b 1,000 x: y; z...",
        "50% $100 €5 100€ 5°C",
        "Niveau 1 — terminé – presque",
        "新記録！",
        "ゲームオーバー",
        "「はい」と言った。次は（テスト）です、",
        "ちょっと待ってぇ〜ー",
        "第1レベル1分",
        "レベルUP!",
        "游戏结束，你好。",
        "게임 오버 새로운 기록!",
        "코인이 부족합니다",
        "ИГРА ОКОНЧЕНА: профессиональный",
        "e\u0301te\u0301 cafe\u0301",
        "a\u00a0b c\u200bd",
        "x\ty",
        "👍🏽 ok 😀😀",
        "(5/5) 2147483647 +100 x2 1.5x /5 .5",
        "ロード中…すぐに",
        "コインが足りません。ショップへ",
        "最高记录：2147483647分",
        "업적 달성! (3/5)",
    };
    IcuBreaker icu;
    for (const char* c : cases) EXPECT_EQ(marked(c, ruleBreaks(c)), marked(c, icu.breaks(c))) << c;
}

}  // namespace
