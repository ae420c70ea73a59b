// The window's size and place between runs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "engine/desktop/window_state.hpp"

namespace {

namespace fs = std::filesystem;
using engine::WindowGeometry;

struct FitCase {
    const char* label;
    WindowGeometry saved;
    // Empty when the saved geometry is to be refused.
    std::optional<WindowGeometry> expected;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.label; }

// One 1920x1080 display with a 40 px panel at the top, and a second one to its right.
const std::vector<WindowGeometry> kDisplays = {{0, 40, 1920, 1040}, {1920, 0, 1280, 1024}};

class FitWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitWindow, KeepsWhatIsOnADisplayAndRefusesTheRest) {
    const FitCase& c = GetParam();
    EXPECT_EQ(engine::fitWindowGeometry(c.saved, kDisplays), c.expected);
}

// The first display ends at 40 + 1040 = 1080, so a 960 high window at y = 500 moves up to 1080 -
// 960 = 120. The window in "TitleAboveEveryDisplay" still reaches down to -900 + 960 = 60, inside
// that display, but is refused because its top is out of reach.
INSTANTIATE_TEST_SUITE_P(
    Table, FitWindow,
    ::testing::Values(FitCase{"OnTheFirstDisplay", {100, 100, 540, 960}, WindowGeometry{100, 100, 540, 960}},
                      FitCase{"OnTheSecondDisplay", {2000, 20, 540, 960}, WindowGeometry{2000, 20, 540, 960}},
                      FitCase{"HangingOverTheBottomIsPulledUp", {100, 500, 540, 960}, WindowGeometry{100, 120, 540, 960}},
                      FitCase{"TallerThanTheDisplayIsShrunk", {10, 40, 600, 1500}, WindowGeometry{10, 40, 600, 1040}},
                      FitCase{"OnADisplayNoLongerThere", {-3000, 100, 540, 960}, std::nullopt},
                      FitCase{"TitleAboveEveryDisplay", {100, -900, 540, 960}, std::nullopt},
                      FitCase{"TooSmallToPlay", {100, 100, 10, 10}, std::nullopt},
                      FitCase{"AbsurdlyLarge", {0, 40, 100000, 960}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// Gives each test a fresh directory of its own, so no file carries over from one test to another.
class WindowFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so it needs a writable string, and
        // `dir` is taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "pyxalo-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path() const { return (dir / "window.json").string(); }
    fs::path dir;
};

TEST_F(WindowFile, WhatIsWrittenIsReadBack) {
    std::string error, why;
    // The negative x stands for a window partly off the left edge, which must survive the round
    // trip unchanged.
    ASSERT_TRUE(engine::writeWindowGeometry(path(), {-20, 35, 600, 1000}, error)) << error;
    EXPECT_EQ(engine::readWindowGeometry(path(), why), (WindowGeometry{-20, 35, 600, 1000}));
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
}

TEST_F(WindowFile, AMissingOrDamagedFileIsNoGeometry) {
    std::string why;
    EXPECT_FALSE(engine::readWindowGeometry(path(), why));
    // In turn: an empty file, an object cut short, an array, a string for a number, a fraction,
    // and a height too large for a 32-bit int.
    for (const char* text : {"", "{\"x\": 1, \"y\": 2, \"width\": 300", "[1, 2, 3, 4]",
                             "{\"x\": 1, \"y\": 2, \"width\": \"300\", \"height\": 400}",
                             "{\"x\": 1.5, \"y\": 2, \"width\": 300, \"height\": 400}",
                             "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 99999999999}"}) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // it is read.
        std::ofstream(path()) << text;
        EXPECT_FALSE(engine::readWindowGeometry(path(), why)) << text;
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(WindowFile, AFailedWriteLeavesTheOldFile) {
    std::string error, why;
    ASSERT_TRUE(engine::writeWindowGeometry(path(), {1, 2, 300, 400}, error));
    fs::create_directory(path() + ".tmp");  // the temporary file cannot be made
    EXPECT_FALSE(engine::writeWindowGeometry(path(), {5, 6, 700, 800}, error));
    // The second write differs in all four fields, so any value taken from it would show.
    EXPECT_EQ(engine::readWindowGeometry(path(), why), (WindowGeometry{1, 2, 300, 400}));
}

}  // namespace
