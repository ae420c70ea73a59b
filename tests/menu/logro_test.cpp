// The achievements screen: crowns and trophies, the Assassin texts and the header, by language.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.hpp"
#include "support/harness.hpp"

namespace {

// Loads an achievements screen whose pictures and texts hold neutral scene values, then reads back
// what the screen component put there. Tests fill the store and choose the language before open(),
// because that call runs the frame in which the screen is filled in. The flags and the suffixes
// name the same five achievements in the same order, and lit() reports them in that order as a
// string of five digits.
const char* kFlags[] = {"Principiante", "Guerrero", "Profesional", "Leyenda", "Asesino"};
// Completes the object names, as in "Corona gue" and "Trofeo gue". The order fixes which digit of
// lit() belongs to which achievement.
const char* kSuffixes[] = {"princi", "gue", "pro", "leye", "ase"};

class LogroTest : public ::testing::Test {
protected:
    void open() {
        std::string objects;
        for (const char* s : kSuffixes) {
            // "white" is neither the lit nor the unlit picture, so a crown the screen never
            // touched shows up as "?" in lit(). The comma at the end is fine because more objects
            // follow the loop.
            objects += std::string(R"({"name": "Corona )") + s + R"(", "components": [{"type": "Image", "sprite": "white"}]},)";
            objects += std::string(R"({"name": "Trofeo )") + s + R"(", "components": [{"type": "Image", "sprite": "white"}]},)";
        }
        h.loadSceneJson(R"({"objects": [)" + objects + R"(
          {"name": "Conteni", "components": [{"type": "Text", "text": "scene content"}]},
          {"name": "Titulo", "components": [{"type": "Text", "text": "scene title"}]},
          {"name": "Encabezado", "components": [{"type": "Text", "text": "scene header"}]},
          {"name": "Screen", "components": [{"type": "logro", "crowoff": "crown_off", "crowOn": "crown_on",
             "trofeOff": "trophy_off", "trofeOn": "trophy_on", "tituloAsesinoConteni": "Conteni",
             "tituloAsesino": "Titulo", "tituloEncabezado": "Encabezado"}]}]})");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
    }
    std::string text(const std::string& obj) const { return h.comp<engine::Text>(obj)->text; }
    // "1" for each lit crown and trophy pair, "0" for each unlit one, in the screen's order.
    std::string lit() const {
        std::string s;
        for (const char* suffix : kSuffixes) {
            int crown = h.comp<engine::Image>(std::string("Corona ") + suffix)->sprite.id;
            int trophy = h.comp<engine::Image>(std::string("Trofeo ") + suffix)->sprite.id;
            // Crown and trophy have to agree. A lit crown beside an unlit trophy gives "?", which
            // matches no expected string.
            if (crown == h.content->spriteId("crown_on") && trophy == h.content->spriteId("trophy_on")) s += '1';
            else if (crown == h.content->spriteId("crown_off") && trophy == h.content->spriteId("trophy_off")) s += '0';
            else s += '?';
        }
        return s;
    }

    test::Harness h;
};

TEST_F(LogroTest, EmptyStoreInEnglish) {
    open();
    EXPECT_EQ(lit(), "00000");
    EXPECT_EQ(text("Encabezado"), "Achieved achievements (0/5)");
    EXPECT_EQ(text("Conteni"), "Kill them(0/10.000) enemigos");
    EXPECT_EQ(text("Titulo"), "Assassin");
    EXPECT_TRUE(h.logged("virus muertos: 0"));
    EXPECT_FALSE(h.logged("Datos pref leyenda correcto"));
}

TEST_F(LogroTest, AnyNonZeroFlagCountsAsEarned) {
    h.store->setInt("Guerrero", 2);
    // A negative value shows that the rule is "not zero" and neither "equal to 1" nor "above 0".
    // With Guerrero at 2, the second and fourth digits are lit.
    h.store->setInt("Leyenda", -1);
    open();
    EXPECT_EQ(lit(), "01010");
    EXPECT_TRUE(h.logged("Datos pref leyenda correcto"));
}

TEST_F(LogroTest, HeaderShowsTheStoredCountNotTheFlags) {
    for (const char* f : kFlags) h.store->setInt(f, 1);
    // Deliberately at odds with the five flags set above: five pairs light up, yet the header
    // reads 4/5.
    h.store->setInt("logro", 4);
    h.store->setInt("virusDth", 10001);
    open();
    EXPECT_EQ(lit(), "11111");
    EXPECT_EQ(text("Encabezado"), "Achieved achievements (4/5)");
    EXPECT_EQ(text("Conteni"), "Kill 10.000 enemigos");
    // One line although five flags are set, so the message isn't repeated for each achievement.
    EXPECT_EQ(h.logCount("Datos pref leyenda correcto"), 1);
    EXPECT_TRUE(h.logged("virus muertos: 10001"));
}

// One language with one Assassin state. The earned flag picks the sentence with or without the
// running count, and kills supplies that count.
struct LanguageCase {
    const char* locale;
    bool earned;
    int kills;
    const char* content;
    const char* title;
    const char* header;  // with "logro" = 3
};

class LogroLanguageTest : public LogroTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LogroLanguageTest, AssassinTextsAndHeader) {
    const LanguageCase c = GetParam();
    h.locale->setLocaleCode(c.locale);
    // The sentence follows this flag and not the kills: 12345 kills without the flag still show as
    // a running count, and the flag with 0 kills gives the finished sentence.
    h.store->setInt("Asesino", c.earned ? 1 : 0);
    h.store->setInt("virusDth", c.kills);
    h.store->setInt("logro", 3);
    open();
    EXPECT_EQ(text("Conteni"), c.content);
    EXPECT_EQ(text("Titulo"), c.title);
    EXPECT_EQ(text("Encabezado"), c.header);
    EXPECT_TRUE(h.logged("virus muertos: " + std::to_string(c.kills)));
}

// The region makes no difference between en_US and en_GB. Catalan, which has no texts of its own,
// falls back to English, and so does zh_Hant_TW, while plain zh gets Chinese.
INSTANTIATE_TEST_SUITE_P(
    Languages, LogroLanguageTest,
    ::testing::Values(
        LanguageCase{"en_US", false, 1234, "Kill them(1234/10.000) enemigos", "Assassin", "Achieved achievements (3/5)"},
        LanguageCase{"en_GB", false, 12345, "Kill them(12345/10.000) enemigos", "Assassin",
                     "Achieved achievements (3/5)"},
        LanguageCase{"es_ES", true, 10000, "Mata 10.000 enemigos", "Asesino", "Logros conseguidos (3/5)"},
        // Not earned in Spanish: the title stays as the scene has it.
        LanguageCase{"es_MX", false, 77, "Mata (77/10.000) enemigos", "scene title", "Logros conseguidos (3/5)"},
        LanguageCase{"ja_JP", true, 10500, "それらを殺す 10.000 enemigos", "暗殺者", "達成した成果 (3/5)"},
        LanguageCase{"ja_JP", false, 9, "それらを殺す (9/10.000) enemigos", "暗殺者", "達成した成果 (3/5)"},
        LanguageCase{"de_DE", false, 5, "töte sie (5/10.000) enemigos", "Attentäter", "Erfolge erzielt (3/5)"},
        LanguageCase{"ru_RU", true, 0, "убей их 10.000 enemigos", "убийца", "Достигнутые достижения (3/5)"},
        LanguageCase{"zh", true, 0, "殺死他們 10.000 enemigos", "刺客", "取得的成就s (3/5)"},
        LanguageCase{"ca_ES", false, 42, "Kill them(42/10.000) enemigos", "Assassin", "Achieved achievements (3/5)"},
        LanguageCase{"zh_Hant_TW", false, 1, "Kill them(1/10.000) enemigos", "Assassin",
                     "Achieved achievements (3/5)"}));

}  // namespace
