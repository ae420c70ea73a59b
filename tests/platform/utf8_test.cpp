#include <gtest/gtest.h>

#include <string>

#include "engine/utf8.hpp"

namespace {

constexpr const char* kBad = "\xEF\xBF\xBD";

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::string repaired;  // what toValidUtf8 gives
    std::u32string codes;  // what decodeUtf8 gives
};

std::string bad(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kBad;
    return s;
}

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ValidatesRepairsAndDecodes) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(engine::isValidUtf8(c.bytes), c.repaired == c.bytes);
    EXPECT_EQ(engine::toValidUtf8(c.bytes), c.repaired);
    EXPECT_EQ(engine::decodeUtf8(c.bytes), c.codes);
    EXPECT_TRUE(engine::isValidUtf8(engine::toValidUtf8(c.bytes)));
}

// Ill-formed input counts as Unicode's "maximal subparts": a sequence cut short is one U+FFFD, a
// byte that can start nothing (or a start whose next byte does not fit) is one each.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    ::testing::Values(Utf8Case{"empty", "", "", U""},
                      Utf8Case{"ascii", "Pyxalo 1", "Pyxalo 1", U"Pyxalo 1"},
                      Utf8Case{"everyLength", "\xC3\xA9\xE6\x88\xA6\xF0\x9F\x91\x91", "\xC3\xA9\xE6\x88\xA6\xF0\x9F\x91\x91",
                               U"\u00E9\u6226\U0001F451"},
                      Utf8Case{"strayByte", "Bec\xFFome", "Bec" + bad(1) + "ome", U"Bec\uFFFDome"},
                      Utf8Case{"cutShort", "Beat\xE2\x82 it", "Beat" + bad(1) + " it", U"Beat\uFFFD it"},
                      Utf8Case{"cutAtTheEnd", "ok\xF0\x9F\x91", "ok" + bad(1), U"ok\uFFFD"},
                      Utf8Case{"overlong", "\xC0\x80", bad(2), U"\uFFFD\uFFFD"},
                      Utf8Case{"surrogate", "\xED\xA0\x80", bad(3), U"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"pastTheLastCodePoint", "\xF4\x90\x80\x80", bad(4), U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"loneContinuation", "a\x80" "b", "a" + bad(1) + "b", U"a\uFFFDb"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
