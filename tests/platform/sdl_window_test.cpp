/*
 * Checks the static geometry helpers of SdlWindow, the parsing of renderer names, and that opening
 * a window leaves the process environment unchanged. The first two need no window, since they work
 * on plain numbers and strings. The last one opens real windows on SDL's dummy driver and compares
 * environment variables before and after, so it changes state shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "engine/desktop/sdl_window.hpp"

namespace {

using engine::RectF;

struct LetterboxCase {
    int w, h;
    RectF expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LetterboxCase; a failing case then prints as "1920x1080".
void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, LargestCentredPortraitArea) {
    const LetterboxCase& c = GetParam();
    const RectF v = engine::SdlWindow::letterbox(c.w, c.h);
    EXPECT_FLOAT_EQ(v.x, c.expected.x);
    EXPECT_FLOAT_EQ(v.y, c.expected.y);
    EXPECT_FLOAT_EQ(v.w, c.expected.w);
    EXPECT_FLOAT_EQ(v.h, c.expected.h);
}

// At 1920x1080 the full height gives a width of 1080 * 9 / 16 = 607.5, expected as the whole
// number 608, and x = (1920 - 608) / 2 = 656. An output with no width gives an empty area.
INSTANTIATE_TEST_SUITE_P(Sizes, LetterboxTest,
                         ::testing::Values(LetterboxCase{540, 960, {0, 0, 540, 960}},
                                           LetterboxCase{1080, 1920, {0, 0, 1080, 1920}},
                                           LetterboxCase{1920, 1080, {656, 0, 608, 1080}},
                                           LetterboxCase{540, 1200, {0, 120, 540, 960}},
                                           LetterboxCase{0, 100, {0, 0, 0, 0}}));

TEST(WindowCoordinates, OutputPixelsMapToReferencePixelsThroughTheViewport) {
    const RectF v{656, 0, 608, 1080};
    const engine::Vec2 topLeft = engine::SdlWindow::toReference({656, 0}, v);
    const engine::Vec2 bottomRight = engine::SdlWindow::toReference({1264, 1080}, v);
    // The centre lies 960 - 656 = 304 pixels into the viewport, and 304 / 608 * 1080 = 540.
    const engine::Vec2 middle = engine::SdlWindow::toReference({960, 540}, v);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    EXPECT_FLOAT_EQ(bottomRight.x, 1080);
    EXPECT_FLOAT_EQ(bottomRight.y, 1920);
    EXPECT_FLOAT_EQ(middle.x, 540);
    EXPECT_FLOAT_EQ(middle.y, 960);
}

TEST(RendererChoice, ParsesTheCommandLineWords) {
    // Starts on a value other than the first one parsed, so each successful parse has to change
    // it.
    engine::RendererChoice c = engine::RendererChoice::Gpu;
    EXPECT_TRUE(engine::parseRendererChoice("software", c));
    EXPECT_EQ(c, engine::RendererChoice::Software);
    EXPECT_TRUE(engine::parseRendererChoice("auto", c));
    EXPECT_EQ(c, engine::RendererChoice::Auto);
    EXPECT_TRUE(engine::parseRendererChoice("gpu", c));
    EXPECT_EQ(c, engine::RendererChoice::Gpu);
    EXPECT_FALSE(engine::parseRendererChoice("GL", c));
    // A rejected word must leave the earlier choice in place.
    EXPECT_EQ(c, engine::RendererChoice::Gpu);
}

// Copies the value, because a later setenv may invalidate the pointer from getenv; nullopt keeps
// unset apart from empty.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Opening a window changes variables for SDL's own set-up only: the programs the game starts
// afterwards (a picture viewer, the reminder timers) must see what the player's session gave.
TEST(SdlWindowCreate, LeavesTheEnvironmentAsItWas) {
    const auto driver = env("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const std::optional<std::string>& compose : {std::optional<std::string>(), std::optional<std::string>("/home/p/.XCompose")}) {
        if (compose) setenv("XCOMPOSEFILE", compose->c_str(), 1);
        else unsetenv("XCOMPOSEFILE");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        engine::WindowOptions options;
        options.renderer = engine::RendererChoice::Software;
        std::string error;
        auto window = engine::SdlWindow::create(options, error);
        EXPECT_NE(window, nullptr) << error;
        // Checked while the window is still open, so the variables must be back by the time create
        // returns.
        EXPECT_EQ(env("XCOMPOSEFILE"), compose);
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), std::nullopt);
    }
    unsetenv("XCOMPOSEFILE");
    if (driver) setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
