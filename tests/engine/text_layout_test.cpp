// Fitting texts into their rectangles: best fit, wrapping before shrinking, the overflow modes, and
// where lines break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_layout.hpp"
#include "support/even_metrics.hpp"

namespace {

using engine::TextOverflow;

// One row of the table. The name becomes the test's name, and size and minSize are the two ends of
// the search, so a row where they are equal has only one size to try. With 58 and 58 the ten-digit
// number stays 290 px wide in a 240 px box, and wantFits is false.
struct FitCase {
    const char* name;
    const char* text;
    float boxW, boxH;
    float size, minSize;
    TextOverflow overflow;
    float wantSize;
    std::vector<std::string> wantLines;
    bool wantFits;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.name; }

class Fit : public ::testing::TestWithParam<FitCase> {};

// Latin characters are 0.5 of the size wide in these metrics: "GAME OVER" is 4.5 sizes, 270 px at 60.
const FitCase kCases[] = {
    {"FitsAtItsLargestSize", "GAME OVER", 600, 80, 60, 30, TextOverflow::Wrap, 60, {"GAME OVER"}, true},
    {"WrapsAtTheSpaceBeforeShrinking", "GAME OVER", 200, 200, 60, 30, TextOverflow::Wrap, 60, {"GAME", "OVER"}, true},
    // Two lines would need 144 px of height: one line at the size where it is 200 px wide wins.
    {"ShrinksWhenTwoLinesAreTooTall", "GAME OVER", 200, 80, 60, 20, TextOverflow::Wrap, 44, {"GAME OVER"}, true},
    {"ShrinkKeepsOneLine", "GAME OVER", 200, 400, 60, 20, TextOverflow::Shrink, 44, {"GAME OVER"}, true},
    {"NeverBelowTheMinimum", "GAME OVER", 100, 50, 60, 30, TextOverflow::Wrap, 30, {"GAME", "OVER"}, false},
    {"ALatinWordIsNeverBroken", "PROFESSIONAL", 100, 300, 60, 60, TextOverflow::Wrap, 60, {"PROFESSIONAL"}, false},
    {"ALongWordShrinksInstead", "PROFESSIONAL", 100, 300, 60, 10, TextOverflow::Wrap, 16, {"PROFESSIONAL"}, true},
    {"CjkBreaksBetweenCharacters", "新記録ですよ", 130, 200, 40, 40, TextOverflow::Wrap, 40, {"新記録", "ですよ"}, true},
    {"ANewlineAlwaysBreaks", "ONE\nTWO", 600, 200, 40, 40, TextOverflow::Shrink, 40, {"ONE", "TWO"}, true},
    {"ClipWrapsLikeWrap", "GAME OVER", 200, 200, 60, 60, TextOverflow::Clip, 60, {"GAME", "OVER"}, true},
    // Ten digits at 58 are 290 px: the size gives way until they fit 240 px.
    {"ANumberShrinksToItsBox", "2147483647", 240, 80, 58, 30, TextOverflow::Shrink, 48, {"2147483647"}, true},
    {"WithoutBestFitTheSizeStays", "2147483647", 240, 80, 58, 58, TextOverflow::Shrink, 58, {"2147483647"}, false},
};

TEST_P(Fit, ChoosesTheSizeAndTheLines) {
    const FitCase& c = GetParam();
    test::EvenMetrics metrics;
    engine::TextFit fit;
    fit.size = c.size;
    fit.minSize = c.minSize;
    fit.overflow = c.overflow;
    engine::TextLayout layout;
    engine::layoutText(&metrics, c.text, c.boxW, c.boxH, fit, layout);
    // The expected sizes are whole numbers: 200 px / 4.5 is 44.4 and gives 44, and twelve letters
    // in 100 px come to 16.7 and give 16.
    EXPECT_FLOAT_EQ(layout.size, c.wantSize);
    std::vector<std::string> lines;
    // A line holds no text of its own, only begin and end as byte offsets into the source, with
    // end excluded. In "ONE\nTWO" the lines are 0 to 3 and 4 to 7, so the newline belongs to
    // neither.
    for (const engine::TextLine& l : layout.lines) lines.emplace_back(std::string(c.text).substr(l.begin, l.end - l.begin));
    EXPECT_EQ(lines, c.wantLines);
    EXPECT_EQ(layout.fits, c.wantFits);
    // The height comes from the lines and the chosen size, not from the box, so it may exceed boxH
    // when the text does not fit.
    EXPECT_FLOAT_EQ(layout.height, float(lines.size()) * engine::kLineHeight * layout.size);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Texts, Fit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

TEST(TextLayout, SpacesEndingALineTakeNoWidthAndTheStorageIsReused) {
    test::EvenMetrics metrics;
    engine::TextFit fit;
    // Equal limits rule out shrinking, so only the width of 60 shapes the lines.
    fit.size = fit.minSize = 40;
    engine::TextLayout layout;
    engine::layoutText(&metrics, "AB   CD", 60, 0, fit, layout);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Each character is 20 px wide at 40, so "AB" measures 40, and the three spaces after it count
    // neither in the width nor in end.
    EXPECT_FLOAT_EQ(layout.lines[0].width, 40);
    EXPECT_EQ(layout.lines[0].end, 2u);
    EXPECT_FLOAT_EQ(layout.width, 40);
    // The second text also needs two lines, so the vector has room already; an unchanged data
    // pointer shows that the call filled the old storage instead of allocating anew.
    const auto* storage = layout.lines.data();
    engine::layoutText(&metrics, "AB CD", 60, 0, fit, layout);
    EXPECT_EQ(layout.lines.data(), storage);
}

// With null metrics nothing can be measured: the 10 by 10 box neither wraps nor shrinks the text,
// only its newline splits it, and it is reported as fitting.
TEST(TextLayout, WithoutMetricsTheTextKeepsItsSizeAndItsOwnLines) {
    engine::TextFit fit;
    fit.size = 50;
    fit.minSize = 10;
    engine::TextLayout layout;
    engine::layoutText(nullptr, "A very long line\nand another", 10, 10, fit, layout);
    EXPECT_FLOAT_EQ(layout.size, 50);
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_TRUE(layout.fits);
}

}  // namespace
