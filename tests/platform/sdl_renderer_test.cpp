#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/font_metrics.hpp"
#include "engine/desktop/sdl_renderer.hpp"
#include "engine/desktop/offscreen_renderer.hpp"
#include "engine/desktop/sdl_window.hpp"
#include "engine/render.hpp"

namespace {

using engine::Color;
using engine::Bitmap;
using engine::RectF;
using engine::RgbImage;
using engine::SpriteDraw;

using Rgb = std::array<int, 3>;

// Rows are tightly packed, three bytes a pixel: in a picture 200 wide, (10, 5) starts at byte (5 *
// 200 + 10) * 3 = 3030. There is no bounds check, so x and y must lie inside the picture.
Rgb pixel(const RgbImage& img, int x, int y) {
    const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

// An image whose left half is `left` and right half `right`, fully opaque.
Bitmap twoColours(int w, int h, Rgb left, Rgb right) {
    Bitmap img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division puts the middle column of an odd width in the right half; a picture
            // one pixel wide is all `right`.
            const Rgb& c = x < w / 2 ? left : right;
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = 255;
        }
    return img;
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr Color kBlueClear{0, 0, 1, 1};

// The bounding box of the pixels that differ from `background`; w == 0 when there are none.
struct Ink {
    // The starting values are inverted, so the first pixel found sets both ends and an untouched
    // box reports size 0. Both ends are inclusive, hence the + 1 in the sizes.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 < x0 ? 0 : x1 - x0 + 1; }
    int height() const { return y1 < y0 ? 0 : y1 - y0 + 1; }
};
// The comparison is exact, so even a faint blended edge pixel counts as ink and widens the box.
Ink inkOf(const RgbImage& img, Rgb background) {
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pixel(img, x, y) != background) {
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

class OffscreenRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::createOffscreenRenderer(200, 120);
        ASSERT_NE(renderer, nullptr);
    }
    RgbImage shot() {
        RgbImage img;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(renderer->capture(img));
        return img;
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST(OffscreenRenderer, CaptureCoversTheWholeOutput) {
    // Widths 7 and 333 give rows of 21 and 999 bytes, not multiples of four, so padding left in
    // the rows would break the size check below.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{1080, 1920}, std::pair{333, 201}}) {
        auto r = engine::createOffscreenRenderer(w, h);
        ASSERT_NE(r, nullptr) << w << "x" << h;
        EXPECT_EQ(r->outputWidth(), w);
        EXPECT_EQ(r->outputHeight(), h);
        r->beginFrame({1, 1, 1, 1});
        RgbImage img;
        ASSERT_TRUE(r->capture(img));
        EXPECT_EQ(img.width, w);
        EXPECT_EQ(img.height, h);
        ASSERT_EQ(img.rgb.size(), size_t(w) * size_t(h) * 3);
        // The last pixel is the one lost first if the capture or the clear stops short.
        EXPECT_EQ(pixel(img, w - 1, h - 1), kWhite);
    }
    EXPECT_EQ(engine::createOffscreenRenderer(0, 10), nullptr);
}

TEST_F(OffscreenRendererTest, SpriteAndRectLandWhereAsked) {
    renderer->registerSprite(1, twoColours(8, 8, kRed, kRed));
    renderer->beginFrame(kBlueClear);
    // The rectangle is x, y, width, height and covers x 10 to 29 and y 10 to 39. Its far edges are
    // exclusive: (29, 39) is green below and (30, 40) is already background.
    renderer->fillRect({10, 10, 20, 30}, {0, 1, 0, 1});
    SpriteDraw d;
    d.sprite = 1;
    // Sprites are placed by their centre: this one spans x 100 to 140 and y 50 to 70. The sample
    // at (102, 52) sits just inside a corner, and those at (97, 60) and (120, 47) lie three pixels
    // outside an edge.
    d.cx = 120, d.cy = 60, d.w = 40, d.h = 20;
    renderer->drawSprite(d);
    const RgbImage img = shot();
    EXPECT_EQ(pixel(img, 10, 10), kGreen);
    EXPECT_EQ(pixel(img, 29, 39), kGreen);
    EXPECT_EQ(pixel(img, 30, 40), kBlue);
    EXPECT_EQ(pixel(img, 120, 60), kRed);
    EXPECT_EQ(pixel(img, 102, 52), kRed);
    EXPECT_EQ(pixel(img, 97, 60), kBlue);   // left of the sprite
    EXPECT_EQ(pixel(img, 120, 47), kBlue);  // above it
}

TEST_F(OffscreenRendererTest, TintMultipliesAndAlphaBlends) {
    renderer->registerSprite(1, twoColours(4, 4, kWhite, kWhite));
    renderer->beginFrame({0, 0, 0, 1});
    SpriteDraw d;
    d.sprite = 1;
    d.cx = 50, d.cy = 50, d.w = 20, d.h = 20;
    // White times this tint leaves red and blue at 255 and takes green to 0.
    d.tint = {1, 0, 1, 1};
    renderer->drawSprite(d);
    renderer->fillRect({100, 0, 50, 50}, {1, 1, 1, 0.5f});
    const RgbImage img = shot();
    EXPECT_EQ(pixel(img, 50, 50), (Rgb{255, 0, 255}));
    const Rgb half = pixel(img, 120, 20);
    // Half-transparent white over black is 0.5 * 255 = 127.5; the tolerance allows for rounding in
    // the blend.
    for (int c : half) EXPECT_NEAR(c, 128, 2);
}

// A bar filled from the left shows the left part of the picture, mirrored or not, in the left
// part of its place.
struct FillCase {
    const char* name;
    float fillX;
    bool flipX;
    Rgb leftQuarter, thirdQuarter, rightQuarter;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FillXTest : public OffscreenRendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillXTest, DrawsTheLeftFraction) {
    const FillCase& c = GetParam();
    renderer->registerSprite(3, twoColours(16, 4, kRed, kGreen));
    renderer->beginFrame(kBlueClear);
    SpriteDraw d;
    d.sprite = 3;
    d.cx = 100, d.cy = 60, d.w = 160, d.h = 40;  // spans x 20..180
    d.fillX = c.fillX;
    d.flipX = c.flipX;
    renderer->drawSprite(d);
    const RgbImage img = shot();
    // The three samples lie at 12.5%, about 69% and about 94% of the bar's width, on both sides of
    // the picture's colour change at x = 100.
    EXPECT_EQ(pixel(img, 40, 60), c.leftQuarter);
    EXPECT_EQ(pixel(img, 130, 60), c.thirdQuarter);
    EXPECT_EQ(pixel(img, 170, 60), c.rightQuarter);
}

// At 0.75 the bar ends at 20 + 0.75 * 160 = 140, so x = 130 is still green and x = 170 is
// background. Mirroring swaps the colours but the bar still fills from the left: mirroredHalf
// shows green at x = 40 and nothing past x = 100. A fraction above 1 must look the same as a full
// bar.
INSTANTIATE_TEST_SUITE_P(Cases, FillXTest,
                         ::testing::Values(FillCase{"full", 1, false, kRed, kGreen, kGreen},
                                           FillCase{"half", 0.5f, false, kRed, kBlue, kBlue},
                                           FillCase{"threeQuarters", 0.75f, false, kRed, kGreen, kBlue},
                                           FillCase{"empty", 0, false, kBlue, kBlue, kBlue},
                                           FillCase{"mirroredFull", 1, true, kGreen, kRed, kRed},
                                           FillCase{"mirroredHalf", 0.5f, true, kGreen, kBlue, kBlue},
                                           FillCase{"overfull", 3, false, kRed, kGreen, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenRendererTest, RotationTurnsAboutTheCentre) {
    renderer->registerSprite(1, twoColours(16, 4, kRed, kGreen));
    renderer->beginFrame(kBlueClear);
    SpriteDraw d;
    d.sprite = 1;
    d.cx = 100, d.cy = 60, d.w = 80, d.h = 10;
    d.angleDeg = 90;  // clockwise: the left (red) half ends up on top
    renderer->drawSprite(d);
    const RgbImage img = shot();
    // Turned by 90 degrees, the 80 by 10 bar covers x 95 to 105 and y 20 to 100, with the colours
    // meeting at y = 60. The point (70, 60) lay inside the bar before the turn, so background
    // there proves that the shape itself rotated.
    EXPECT_EQ(pixel(img, 100, 35), kRed);
    EXPECT_EQ(pixel(img, 100, 85), kGreen);
    EXPECT_EQ(pixel(img, 70, 60), kBlue);
}

TEST_F(OffscreenRendererTest, LetterboxBarsStayBlackInEitherOrder) {
    // Leaves bars 50 pixels wide on both sides of a 200 pixel output. Neither the clear colour nor
    // a draw may reach them, whether the viewport is set before or after beginFrame.
    const RectF view{50, 0, 100, 120};
    for (bool viewportFirst : {true, false}) {
        if (viewportFirst) renderer->setViewport(view);
        renderer->beginFrame(kBlueClear);
        if (!viewportFirst) renderer->setViewport(view);
        // Coordinates stay those of the whole output: the red strip starts at x = 0, yet shows
        // only where it crosses the viewport, at (100, 5) and not at (10, 5).
        renderer->fillRect({0, 0, 200, 10}, {1, 0, 0, 1});  // wider than the game's area
        const RgbImage img = shot();
        EXPECT_EQ(pixel(img, 10, 60), kBlack) << viewportFirst;
        EXPECT_EQ(pixel(img, 190, 60), kBlack) << viewportFirst;
        EXPECT_EQ(pixel(img, 10, 5), kBlack) << viewportFirst;
        EXPECT_EQ(pixel(img, 100, 60), kBlue) << viewportFirst;
        EXPECT_EQ(pixel(img, 100, 5), kRed) << viewportFirst;
        renderer->present();
    }
}

TEST_F(OffscreenRendererTest, ReleasedSpriteDrawsNothing) {
    renderer->registerSprite(1, twoColours(4, 4, kRed, kRed));
    renderer->beginFrame(kBlueClear);
    SpriteDraw d;
    d.sprite = 1;
    d.cx = 100, d.cy = 60, d.w = 20, d.h = 20;
    renderer->drawSprite(d);
    renderer->releaseSprite(1);
    renderer->beginFrame(kBlueClear);
    // The id is stale by now; drawing it must leave the background and not fail.
    renderer->drawSprite(d);
    EXPECT_EQ(pixel(shot(), 100, 60), kBlue);
    // Registering again under the same id replaces the picture.
    renderer->registerSprite(1, twoColours(4, 4, kGreen, kGreen));
    // Drawn into the same frame after a capture, with no new beginFrame, so capture must not end
    // the frame.
    renderer->drawSprite(d);
    EXPECT_EQ(pixel(shot(), 100, 60), kGreen);
}

// Opaque copies drawn first hold the clear back: where they cover the game's area it is skipped,
// and wherever they leave a gap (or the first copy is not opaque) the clear still shows.
struct CoverCase {
    const char* name;
    RectF viewport;
    std::vector<RectF> tiles;  // opaque red copies, drawn first
    int gapX, gapY;            // a pixel the copies leave to the clear; -1 when they cover all
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverTest : public OffscreenRendererTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, TheClearShowsOnlyWhereNothingOpaqueCovers) {
    const CoverCase& c = GetParam();
    renderer->registerSprite(1, twoColours(10, 10, kRed, kRed));
    // A frame of another picture first: a skipped clear must not leave it showing.
    renderer->setViewport(c.viewport);
    renderer->beginFrame({0, 1, 0, 1});
    renderer->present();
    renderer->beginFrame(kBlueClear);
    for (const RectF& t : c.tiles) {
        SpriteDraw d;
        d.sprite = 1;
        d.cx = t.x + t.w / 2, d.cy = t.y + t.h / 2, d.w = t.w, d.h = t.h;
        renderer->drawSprite(d);
    }
    const RgbImage img = shot();
    if (c.gapX >= 0) {
        EXPECT_EQ(pixel(img, c.gapX, c.gapY), kBlue);
    }
    EXPECT_EQ(pixel(img, 120, 60), kRed);
    // Nowhere inside the game's area does the last frame's green show.
    for (int y = 0; y < img.height; ++y)
        for (int x = int(c.viewport.x); x < int(c.viewport.x + c.viewport.w); ++x)
            ASSERT_NE(pixel(img, x, y), kGreen) << x << "," << y;
    // Outside the game's area: black bars, never the clear nor the last frame.
    if (c.viewport.x > 0) {
        EXPECT_EQ(pixel(img, 5, 60), kBlack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoverTest,
    ::testing::Values(CoverCase{"oneTile", {0, 0, 200, 120}, {{0, 0, 200, 120}}, -1, -1},
                      CoverCase{"twoHalves", {0, 0, 200, 120}, {{-30, 0, 130, 120}, {100, 0, 130, 120}}, -1, -1},
                      CoverCase{"gapBetween", {0, 0, 200, 120}, {{0, 0, 40, 120}, {60, 0, 140, 120}}, 50, 60},
                      CoverCase{"shortOfTheBottom", {0, 0, 200, 120}, {{0, 0, 200, 119}, {100, 0, 100, 120}}, 50, 119},
                      CoverCase{"letterboxed", {20, 0, 160, 120}, {{0, 0, 200, 120}}, -1, -1},
                      CoverCase{"letterboxedGap", {20, 0, 160, 120}, {{90, 0, 110, 120}}, 50, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenRendererTest, AnOpaqueCopyAfterABlendedOneStillHasTheClearUnder) {
    Bitmap half = twoColours(10, 10, kRed, kRed);
    for (size_t i = 3; i < half.rgba.size(); i += 4) half.rgba[i] = 128;
    renderer->registerSprite(1, half);
    renderer->registerSprite(2, twoColours(10, 10, kGreen, kGreen));
    renderer->beginFrame({0, 0, 0, 1});
    SpriteDraw d;
    d.sprite = 1;
    d.cx = 50, d.cy = 60, d.w = 20, d.h = 20;
    renderer->drawSprite(d);  // half-transparent red over the black clear
    d.sprite = 2;
    d.cx = 100, d.w = 200, d.h = 120;
    d.fillX = 0.75f;  // covers x 0..150 only, over the red
    renderer->drawSprite(d);
    const RgbImage img = shot();
    EXPECT_EQ(pixel(img, 180, 60), kBlack);
    EXPECT_EQ(pixel(img, 50, 60), kGreen);
}

// A dimmed backdrop whose calls hash the same in two frames running is kept as one picture and
// shown in their place; a frame whose leading calls hash otherwise draws them again. Frames said
// to change only in areas (a card animating over the dim) keep it too.
TEST_F(OffscreenRendererTest, AKeptBackdropStandsForTheCallsUnderTheDim) {
    renderer->registerSprite(1, twoColours(10, 10, kRed, kRed));
    renderer->registerSprite(2, twoColours(10, 10, kGreen, kGreen));
    const engine::TextStyle style;
    engine::TextFit fit;
    fit.size = fit.minSize = style.size;
    engine::TextLayout layout;
    engine::layoutText(renderer->textMetrics(), "Dim", 200, 0, fit, layout);
    auto frame = [&](uint64_t hash, float redX, const std::vector<RectF>& areas = {}) {
        renderer->setBackdrop(3, hash);
        if (!areas.empty()) renderer->setChangedAreas(areas);
        renderer->beginFrame(kBlueClear);
        renderer->setViewport({0, 0, 200, 120});
        SpriteDraw red;
        red.sprite = 1;
        red.cx = redX, red.cy = 60, red.w = 40, red.h = 40;
        renderer->drawSprite(red);
        renderer->drawText("Dim", layout, {0, 0, 200, 40}, style);
        renderer->fillRect({0, 0, 200, 120}, {0, 0, 0, 0.5f});
        SpriteDraw panel;
        panel.sprite = 2;
        panel.cx = 150, panel.cy = 60, panel.w = 30, panel.h = 30;
        renderer->drawSprite(panel);
        const RgbImage img = shot();
        renderer->present();
        return img;
    };
    const RgbImage first = frame(7, 50);
    EXPECT_EQ(pixel(first, 150, 60), kGreen);
    const Rgb dimRed = pixel(first, 50, 60), dimBlue = pixel(first, 10, 110);
    EXPECT_NEAR(dimRed[0], 128, 2);
    EXPECT_NEAR(dimBlue[2], 128, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(7, 50).rgb, first.rgb) << "frame " << i;
    // Said to be the same, the kept picture stands in: the calls under the dim are not drawn.
    EXPECT_EQ(pixel(frame(7, 100), 100, 60), dimBlue);
    // Said to differ: drawn again.
    const RgbImage moved = frame(8, 100);
    EXPECT_EQ(pixel(moved, 100, 60), dimRed);
    EXPECT_EQ(pixel(moved, 50, 60), dimBlue);
    EXPECT_EQ(pixel(moved, 150, 60), kGreen);

    // Its picture is read back from a frame drawn whole, the second running said with the hash.
    const std::vector<RectF> card{{40, 20, 120, 80}};
    frame(9, 50, card);
    frame(9, 50, card);
    EXPECT_EQ(pixel(frame(9, 100, card), 100, 60), dimBlue) << "the kept picture stands in";
}

// A frame said to change only in an area is drawn only there, over the last frame presented, and
// comes out as the whole frame drawn afresh would: under the letterbox, through opaque and blended
// copies, a turned sprite, a text and a translucent fill.
TEST(ChangedArea, DrawsOnlyThereAndLooksLikeTheWholeFrame) {
    // The background at its own size: a picture SDL stretches itself samples a shade differently
    // when its draw is clipped.
    const Bitmap opaque = twoColours(160, 120, kRed, kGreen);
    Bitmap soft = twoColours(8, 8, kWhite, kBlue);
    for (size_t i = 3; i < soft.rgba.size(); i += 8) soft.rgba[i] = 128;
    const engine::TextStyle style;
    auto draw = [&](engine::Renderer& r, float movingX, float angle, float dotX) {
        engine::TextFit fit;
        fit.size = fit.minSize = 20;
        engine::TextLayout layout;
        engine::layoutText(r.textMetrics(), "Ab", 100, 0, fit, layout);
        engine::TextStyle st = style;
        st.size = 20;
        r.beginFrame({0.2f, 0.3f, 0.4f, 1});
        r.setViewport({20, 0, 160, 120});
        SpriteDraw back;
        back.sprite = 1;
        back.cx = 100, back.cy = 60, back.w = 160, back.h = 120;
        r.drawSprite(back);
        SpriteDraw moving;
        moving.sprite = 2;
        moving.cx = movingX, moving.cy = 50, moving.w = 16, moving.h = 16;
        moving.tint = {1, 1, 1, 0.7f};
        r.drawSprite(moving);
        SpriteDraw turned = moving;
        turned.cx = 140, turned.cy = 90, turned.angleDeg = angle;
        r.drawSprite(turned);
        r.drawText("Ab", layout, {60, 80, 60, 30}, st);
        r.fillRect({30, 10, 40, 20}, {0, 0, 0, 0.4f});
        SpriteDraw dot = moving;
        dot.cx = dotX, dot.cy = 20, dot.w = 6, dot.h = 6;
        r.drawSprite(dot);
    };
    // Two frames first: scaled and tinted copies are made for a second frame running, and look a
    // shade unlike SDL's own scaling.
    auto started = [&] {
        auto r = engine::createOffscreenRenderer(200, 120);
        if (!r) return r;
        r->registerSprite(1, opaque);
        r->registerSprite(2, soft);
        for (int i = 0; i < 2; ++i) {
            draw(*r, 60, 0, 150);
            r->present();
        }
        return r;
    };
    // The moving sprite and the turned one change, and the areas say so; the dot moves too, and
    // where no area says so it must stay where the last frame had it. Areas may overlap.
    struct Case {
        std::vector<RectF> areas;
        float dotSeen;  // where the dot is drawn in the frame drawn whole that it must match
    };
    const Case cases[] = {
        {{{50, 40, 110, 65}}, 150},
        {{{50, 40, 110, 65}, {140, 10, 30, 20}}, 160},
        {{{50, 40, 60, 65}, {100, 40, 60, 65}, {140, 10, 30, 20}}, 160},
    };
    RgbImage partial, oneArea;
    std::unique_ptr<engine::Renderer> renderer;
    for (const Case& c : cases) {
        renderer = started();
        ASSERT_NE(renderer, nullptr);
        renderer->setChangedAreas(c.areas);
        draw(*renderer, 75, 30, 160);
        ASSERT_TRUE(renderer->capture(partial));
        renderer->present();
        if (c.areas.size() == 1) oneArea = partial;

        auto fresh = started();
        ASSERT_NE(fresh, nullptr);
        draw(*fresh, 75, 30, c.dotSeen);
        RgbImage whole;
        ASSERT_TRUE(fresh->capture(whole));
        ASSERT_EQ(partial.rgb.size(), whole.rgb.size());
        Ink differ;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x)
                if (pixel(partial, x, y) != pixel(whole, x, y)) {
                    differ.x0 = std::min(differ.x0, x), differ.x1 = std::max(differ.x1, x);
                    differ.y0 = std::min(differ.y0, y), differ.y1 = std::max(differ.y1, y);
                }
        EXPECT_EQ(differ.width(), 0) << c.areas.size() << " areas: differs in x " << differ.x0 << ".." << differ.x1
                                     << ", y " << differ.y0 << ".." << differ.y1;
    }

    // Another viewport, or nothing said: the whole frame again.
    renderer->setChangedAreas(std::vector<RectF>{{50, 40, 110, 65}});
    draw(*renderer, 75, 30, 160);
    renderer->present();
    draw(*renderer, 75, 30, 160);
    RgbImage again;
    ASSERT_TRUE(renderer->capture(again));
    EXPECT_NE(pixel(again, 160, 20), pixel(oneArea, 160, 20)) << "the dot is drawn where it now is";
}

// A large opaque picture drawn enlarged (a background) is scaled straight onto the output: no copy is
// kept, pictures laid side by side at fractional places leave no gap for the clear, a mirrored one
// shows its right side first, nothing lands on the letterbox bars, and a frame said to change only
// in an area leaves the rest as the last frame had it.
TEST(EnlargedInPlace, TilesTheAreaWithoutACopyOrAGap) {
    auto renderer = engine::createOffscreenRenderer(400, 300);
    ASSERT_NE(renderer, nullptr);
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(renderer.get());
    ASSERT_NE(sdl, nullptr);
    renderer->registerSprite(1, twoColours(40, 30, kRed, kGreen));
    auto frame = [&](float shift) {
        renderer->beginFrame(kBlueClear);
        renderer->setViewport({40, 0, 320, 300});
        for (int i = 0; i < 2; ++i) {
            SpriteDraw d;
            d.sprite = 1;
            d.w = 200.6f, d.h = 330;  // enlarged five times and more
            d.cx = 17.7f + shift + d.w * (float(i) + 0.5f), d.cy = 150;
            d.flipX = i == 1;
            renderer->drawSprite(d);
        }
        RgbImage img;
        EXPECT_TRUE(renderer->capture(img));
        renderer->present();
        return img;
    };
    RgbImage img;
    for (int f = 0; f < 8; ++f) img = frame(0);
    EXPECT_EQ(sdl->variantBytes(), 0u);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgb p = pixel(img, x, y);
            if (x < 40 || x >= 360) {
                ASSERT_EQ(p, kBlack) << x << "," << y;
            } else {
                ASSERT_TRUE(p == kRed || p == kGreen) << x << "," << y;
            }
        }
    EXPECT_EQ(pixel(img, 50, 150), kRed);
    EXPECT_EQ(pixel(img, 210, 150), kGreen);
    EXPECT_EQ(pixel(img, 225, 150), kGreen) << "the mirrored picture starts with its right side";
    EXPECT_EQ(pixel(img, 350, 150), kRed);

    // Moved by ten pixels, but said to change only between x 100 and 130.
    renderer->setChangedAreas(std::vector<RectF>{{100, 0, 30, 300}});
    const RgbImage partial = frame(10);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (x < 97 || x > 132) {
                ASSERT_EQ(pixel(partial, x, y), pixel(img, x, y)) << x << "," << y;
            }
    EXPECT_EQ(pixel(partial, 125, 150), kRed) << "the red half moved right inside the area";
    EXPECT_EQ(pixel(img, 125, 150), kGreen);
}

// Sprites drawn scaled, tinted or both come out as SDL's own software renderer draws them: its
// linear stretch, then its modulation and blend, onto the same XRGB picture.
TEST(ScaledAndTintedSprites, LookAsSdlDrawsThem) {
    constexpr int W = 320, H = 120;
    Bitmap soft = twoColours(24, 24, kWhite, kBlue);
    for (size_t i = 3; i < soft.rgba.size(); i += 4) soft.rgba[i] = uint8_t(i * 7 % 256);
    struct Look {
        float cx, cy, w, h;
        Color tint;
    };
    const Look looks[] = {{30.3f, 40.6f, 37.4f, 29.6f, {1, 1, 1, 1}},
                          {80, 40, 24, 24, {204 / 255.0f, 102 / 255.0f, 51 / 255.0f, 153 / 255.0f}},
                          {140.2f, 50.7f, 50.5f, 41.2f, {77 / 255.0f, 1, 178 / 255.0f, 115 / 255.0f}},
                          {200, 60, 13, 90, {1, 1, 1, 128 / 255.0f}},
                          {270.5f, 60, 61, 7, {0, 1, 1, 1}}};

    auto ours = engine::createOffscreenRenderer(W, H);
    ASSERT_NE(ours, nullptr);
    ours->registerSprite(1, soft);
    ours->beginFrame(kBlueClear);
    for (const Look& l : looks) {
        SpriteDraw d;
        d.sprite = 1;
        d.cx = l.cx, d.cy = l.cy, d.w = l.w, d.h = l.h, d.tint = l.tint;
        ours->drawSprite(d);
    }
    RgbImage mine;
    ASSERT_TRUE(ours->capture(mine));

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 24, 24);
    ASSERT_NE(t, nullptr);
    std::vector<uint32_t> argb(24 * 24);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &soft.rgba[i * 4];
        argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), 24 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(sdl, 0, 0, 255, 255);
    SDL_RenderClear(sdl);
    auto byte = [](float v) { return Uint8(std::lround(v * 255)); };
    for (const Look& l : looks) {
        SDL_SetTextureColorMod(t, byte(l.tint.r), byte(l.tint.g), byte(l.tint.b));
        SDL_SetTextureAlphaMod(t, byte(l.tint.a));
        const SDL_FRect at{l.cx - l.w / 2, l.cy - l.h / 2, l.w, l.h};
        SDL_RenderCopyF(sdl, t, nullptr, &at);
    }
    SDL_RenderFlush(sdl);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch)[x];
            const Rgb want{int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
            ASSERT_EQ(pixel(mine, x, y), want) << x << "," << y;
        }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

// A window's renderer draws into the window's own surface, and the game's own blits (the enlarged
// background, the blended sprites) land there as they do offscreen. SDL's dummy video driver gives a
// window whose surface has the X11 layout.
TEST(WindowRenderer, DrawsAsTheOffscreenRendererDoes) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string kept = before ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::WindowOptions options;
    options.renderer = engine::RendererChoice::Software;
    std::string error;
    auto window = engine::SdlWindow::create(options, error);
    if (before) setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(window, nullptr) << error;
    std::unique_ptr<engine::Renderer> onScreen = window->takeRenderer();
    auto offscreen = engine::createOffscreenRenderer(onScreen->outputWidth(), onScreen->outputHeight());
    ASSERT_NE(offscreen, nullptr);
    Bitmap soft = twoColours(24, 24, kWhite, kBlue);
    for (size_t i = 3; i < soft.rgba.size(); i += 4) soft.rgba[i] = uint8_t(i % 256);
    auto draw = [&](engine::Renderer& r) {
        r.registerSprite(1, twoColours(40, 30, kRed, kGreen));
        r.registerSprite(2, soft);
        r.beginFrame(kBlueClear);
        const float w = float(r.outputWidth()) * 0.61f, h = float(r.outputHeight());
        for (int i = 0; i < 2; ++i) {
            SpriteDraw back;
            back.sprite = 1;
            back.w = w, back.h = h;
            back.cx = 3.3f + w * (float(i) + 0.5f), back.cy = h / 2;
            back.flipX = i == 1;
            r.drawSprite(back);
        }
        SpriteDraw dot;
        dot.sprite = 2;
        dot.cx = 100, dot.cy = 100, dot.w = 24, dot.h = 24;
        r.drawSprite(dot);
        RgbImage img;
        EXPECT_TRUE(r.capture(img));
        r.present();
        return img;
    };
    const RgbImage a = draw(*onScreen), b = draw(*offscreen);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    EXPECT_TRUE(a.rgb == b.rgb);
    EXPECT_EQ(pixel(a, 10, 10), kRed);
}

// A tinted or resized sprite is drawn from a copy made for that tint and size once it is asked for
// in two frames running; the copy looks like what SDL's own tinting and scaling draw.
struct VariantCase {
    const char* name;
    Color tint;
    float size;  // drawn at size x size; the picture is 8 x 8
    bool halfTransparent;
};
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class VariantTest : public OffscreenRendererTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, LooksTheSameFromTheFirstFrameOn) {
    const VariantCase& c = GetParam();
    Bitmap img = twoColours(8, 8, {200, 150, 100}, {40, 220, 255});
    if (c.halfTransparent)
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 160;
    renderer->registerSprite(1, img);
    std::vector<RgbImage> frames;
    for (int frame = 0; frame < 4; ++frame) {
        renderer->beginFrame({0.2f, 0.3f, 0.4f, 1});
        SpriteDraw d;
        d.sprite = 1;
        d.cx = 100, d.cy = 60, d.w = c.size, d.h = c.size;
        d.tint = c.tint;
        renderer->drawSprite(d);
        frames.push_back(shot());
        renderer->present();
    }
    // The first frame is SDL's own tinting and scaling; later ones come from the copy.
    const int x0 = 100 - int(c.size / 2) + 2, x1 = 100 + int(c.size / 2) - 2;
    for (int f = 1; f < 4; ++f)
        for (int x = x0; x <= x1; ++x) {
            const Rgb a = pixel(frames[0], x, 60), b = pixel(frames[size_t(f)], x, 60);
            for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(a[size_t(ch)], b[size_t(ch)], 4) << "frame " << f << " x " << x;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantTest,
                         ::testing::Values(VariantCase{"tinted", {1, 0.5f, 0.25f, 1}, 8, false},
                                           VariantCase{"tintedFading", {0.3f, 1, 0.7f, 0.6f}, 8, true},
                                           VariantCase{"scaled", {1, 1, 1, 1}, 40, false},
                                           VariantCase{"scaledTintedBlended", {0.9f, 0.4f, 1, 0.8f}, 40, true},
                                           VariantCase{"opaqueFading", {0.5f, 0.5f, 1, 0.5f}, 24, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Large copies are made only for a size that holds, stay within their budget, and go once they are
// no longer drawn.
TEST(SpriteVariants, LargeCopiesWaitForASteadySizeKeepToABudgetAndGoWhenUnused) {
    auto renderer = engine::createOffscreenRenderer(600, 600);
    ASSERT_NE(renderer, nullptr);
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(renderer.get());
    ASSERT_NE(sdl, nullptr);
    // Half transparent: an opaque picture enlarged this much is drawn without a copy.
    Bitmap picture = twoColours(8, 8, kRed, kGreen);
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 200;
    for (int id = 1; id <= 10; ++id) renderer->registerSprite(id, picture);
    auto frame = [&](int sprites, float size) {
        renderer->beginFrame({0, 0, 0, 1});
        for (int id = 1; id <= sprites; ++id) {
            SpriteDraw d;
            d.sprite = id;
            d.cx = 300, d.cy = 300, d.w = d.h = size;
            renderer->drawSprite(d);
        }
        renderer->present();
    };
    for (int f = 0; f < 40; ++f) frame(1, 100.0f + float(f / 2));  // growing: a new size every other frame
    EXPECT_EQ(sdl->variantBytes(), 0u);
    for (int f = 0; f < 8; ++f) frame(1, 100);
    EXPECT_EQ(sdl->variantBytes(), 100u * 100u * 4u);
    for (int f = 0; f < 200; ++f) frame(0, 100);
    EXPECT_EQ(sdl->variantBytes(), 0u);
    for (int f = 0; f < 10; ++f) frame(10, 500);  // ten copies of a megabyte each
    EXPECT_GT(sdl->variantBytes(), 0u);
    EXPECT_LE(sdl->variantBytes(), size_t(6) << 20);
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::createOffscreenRenderer(400, 200);
        ASSERT_NE(renderer, nullptr);
        sdl = dynamic_cast<engine::SdlRenderer*>(renderer.get());
        ASSERT_NE(sdl, nullptr);
    }
    // Laid out as the render system does, at the style's size, without a height limit.
    const engine::TextLayout& lay(std::string_view text, const RectF& box, const engine::TextStyle& style) {
        engine::TextFit fit;
        fit.size = fit.minSize = style.size;
        fit.bold = style.outline;
        engine::layoutText(renderer->textMetrics(), text, box.w, 0, fit, layout);
        return layout;
    }
    void drawText(std::string_view text, const RectF& box, const engine::TextStyle& style) {
        renderer->drawText(text, lay(text, box, style), box, style);
    }
    Ink draw(std::string_view text, const RectF& box, const engine::TextStyle& style) {
        renderer->beginFrame({0, 0, 0, 1});
        drawText(text, box, style);
        RgbImage img;
        EXPECT_TRUE(renderer->capture(img));
        return inkOf(img, kBlack);
    }
    std::unique_ptr<engine::Renderer> renderer;
    engine::SdlRenderer* sdl = nullptr;
    engine::TextLayout layout;
};

TEST_F(TextTest, AlignsInTheBoxAndCentresVertically) {
    // Spans x 50 to 350 and y 40 to 160, so the centre is (200, 100). The tolerances below leave
    // room for the blank margin that glyphs carry around their ink.
    const RectF box{50, 40, 300, 120};
    engine::TextStyle style;
    style.size = 32;
    style.align = engine::TextAlign::Left;
    const Ink left = draw("Score 42", box, style);
    ASSERT_GT(left.width(), 40);
    EXPECT_NEAR(left.x0, 50, 6);
    EXPECT_NEAR((left.y0 + left.y1) / 2.0, 100, 8);
    style.align = engine::TextAlign::Right;
    const Ink right = draw("Score 42", box, style);
    EXPECT_NEAR(right.x1, 350, 6);
    EXPECT_NEAR(right.width(), left.width(), 2);
    style.align = engine::TextAlign::Center;
    const Ink centre = draw("Score 42", box, style);
    EXPECT_NEAR((centre.x0 + centre.x1) / 2.0, 200, 4);
}

TEST_F(TextTest, WrapsWhenWiderThanTheBox) {
    engine::TextStyle style;
    style.size = 24;
    const Ink oneLine = draw("a few words that wrap", {0, 0, 400, 200}, style);
    const Ink wrapped = draw("a few words that wrap", {100, 0, 120, 200}, style);
    // Makes sure the line really is wider than the 120 pixel box; otherwise the second draw would
    // have no reason to wrap and the checks below would mean nothing.
    ASSERT_GT(oneLine.width(), 120);
    EXPECT_LE(wrapped.width(), 120);
    EXPECT_GE(wrapped.x0, 100);
    EXPECT_GT(wrapped.height(), 2 * oneLine.height());
}

TEST_F(TextTest, OutlineDrawsAroundTheLetters) {
    engine::TextStyle style;
    style.size = 40;
    style.color = {1, 1, 1, 1};
    const Ink plain = draw("Bonus", {0, 0, 400, 200}, style);
    style.outline = true;
    style.outlineColor = {1, 0, 0, 1};
    style.outlineWidth = 4;
    renderer->beginFrame({0, 0, 0, 1});
    drawText("Bonus", {0, 0, 400, 200}, style);
    RgbImage img;
    ASSERT_TRUE(renderer->capture(img));
    const Ink outlined = inkOf(img, kBlack);
    EXPECT_GT(outlined.width(), plain.width() + 4);
    int red = 0, white = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgb p = pixel(img, x, y);
            red += p == kRed;
            white += p == kWhite;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(white, 50);
}

// Texts are blended into the window's picture by the game itself; they look as SDL's own scaled,
// faded copy draws them (a renderer told its target has alpha leaves every text to SDL), also when
// a text's stretched copy is kept from the frame before.
TEST_F(TextTest, BlendedAsSdlBlendsThem) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(surface, nullptr);
    std::shared_ptr<void> target(surface, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
    SDL_Renderer* own = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(own, nullptr);
    engine::SdlRenderer bySdl(own, target, SDL_PIXELFORMAT_ARGB8888);
    struct Look {
        const char* text;
        RectF box;
        float size, scale, alpha;
        bool outline, clip;
    };
    const Look looks[] = {{"Exact 13", {5, 5, 120, 30}, 13, 1, 1, false, false},
                          {"Bucketed", {130, 5, 260, 50}, 30.5f, 1, 1, false, false},
                          {"Faded", {5, 60, 180, 60}, 37, 1, 0.6f, false, false},
                          {"Outlined 7", {190, 60, 200, 70}, 33, 1.17f, 1, true, false},
                          {"Clipped text", {20, 140, 90, 22}, 28, 1, 0.8f, false, true}};
    auto frame = [&](engine::Renderer& r, float grow) {
        r.beginFrame({0.1f, 0.3f, 0.2f, 1});
        for (const Look& l : looks) {
            engine::TextStyle style;
            style.size = l.size, style.scale = l.scale * grow, style.color = {1, 0.9f, 0.3f, l.alpha};
            style.outline = l.outline, style.outlineWidth = 3, style.clip = l.clip;
            engine::TextFit fit;
            fit.size = fit.minSize = style.size;
            fit.bold = style.outline;
            engine::layoutText(r.textMetrics(), l.text, l.box.w, 0, fit, layout);
            r.drawText(l.text, layout, l.box, style);
        }
        RgbImage img;
        EXPECT_TRUE(r.capture(img));
        return img;
    };
    // The same sizes again (a stretched copy kept from the first frame), then grown a little.
    for (const float grow : {1.0f, 1.0f, 1.04f}) {
        const RgbImage mine = frame(*renderer, grow), theirs = frame(bySdl, grow);
        ASSERT_GT(inkOf(mine, pixel(mine, 0, 0)).width(), 300) << "the texts were drawn";
        for (int y = 0; y < mine.height; ++y)
            for (int x = 0; x < mine.width; ++x)
                ASSERT_EQ(pixel(mine, x, y), pixel(theirs, x, y)) << x << "," << y << " grown " << grow;
    }
}

TEST_F(TextTest, SteadyFramesRasteriseNothing) {
    engine::TextStyle style;
    style.size = 30;
    draw("Vidas: 3", {0, 0, 400, 100}, style);
    draw("Nivel 2", {0, 100, 400, 100}, style);
    const auto after = sdl->textRasterCount();
    for (int frame = 0; frame < 5; ++frame) {
        renderer->beginFrame({0, 0, 0, 1});
        drawText("Vidas: 3", {0, 0, 400, 100}, style);
        style.color.a = 0.5f + 0.1f * float(frame);  // a fade changes no picture
        drawText("Nivel 2", {0, 100, 400, 100}, style);
        renderer->present();
    }
    EXPECT_EQ(sdl->textRasterCount(), after);
    // A box that narrows while the line still fits keeps the same picture.
    for (float w : {390.0f, 300.0f, 250.0f}) draw("Vidas: 3", {0, 0, w, 100}, style);
    EXPECT_EQ(sdl->textRasterCount(), after);
    style.color = {1, 0, 0, 1};
    draw("Nivel 2", {0, 100, 400, 100}, style);
    EXPECT_EQ(sdl->textRasterCount(), after + 1);
}

// Where ICU lets a line break: between words, between CJK characters, never before closing
// punctuation, a prolonged sound mark or a small kana, never inside a Latin word or a number.
struct BreakCase {
    const char* text;
    std::vector<uint32_t> breaks;  // byte offsets
};

TEST(LineBreaks, FollowTheRulesOfEachScript) {
    const BreakCase cases[] = {
        {"PLAY AGAIN", {5}},
        {"профессиональный", {}},
        {"Kill them(2147483647/10.000) enemigos", {5, 29}},
        {"ゲームオーバー", {6, 9, 15}},                 // ゲー ム オー バー
        {"新記録！", {3, 6}},                             // no break before the closing mark
        {"カプセルショップ", {3, 6, 9, 12, 21}},         // カ プ セ ル ショッ プ: ョ and ッ are small kana
        {"캐릭터를 선택하세요", {3, 6, 9, 13, 16, 19, 22, 25}},
        {"取得的成就s (5/5)", {3, 6, 9, 12, 15, 17}},
    };
    engine::FontMetrics fonts;
    for (const BreakCase& c : cases) {
        std::vector<uint32_t> got;
        fonts.breaks(c.text, got);
        EXPECT_EQ(got, c.breaks) << c.text;
    }
}

// The cut faces set a Latin, Greek or Cyrillic text exactly as the whole faces do, to the pixel; a
// text with anything else is set in the whole face.
TEST(FontCoverage, TheCutFacesDrawTheirScriptsAsTheWholeFaces) {
    struct Sample {
        const char* text;
        bool cut;
    };
    const Sample samples[] = {{"Daily bonus: claim 1234567890!", true},
                              {"¡Conviértete en leyenda! «Débutant» Anfänger – Ç œ", true},
                              {"НАЧИНАЮЩИЙ убийца, ёж; ΕΛΛΑΣ", true},
                              {"Tiếng Việt → ★ ✓", true},
                              {"初心者 Beginner", false},
                              {"초보자", false}};
    auto picture = [](const char* text, bool bold) {
        auto r = engine::createOffscreenRenderer(420, 80);
        engine::TextStyle st;
        st.size = 30;
        st.outline = bold;
        engine::TextFit fit;
        fit.size = fit.minSize = st.size;
        engine::TextLayout layout;
        engine::layoutText(r->textMetrics(), text, 420, 0, fit, layout);
        r->beginFrame({0, 0, 0, 1});
        r->drawText(text, layout, {0, 0, 420, 80}, st);
        RgbImage img;
        EXPECT_TRUE(r->capture(img));
        return std::pair{layout.width, img.rgb};
    };
    for (const Sample& s : samples)
        for (bool bold : {false, true}) {
            engine::FontMetrics::setCutFaceFolder("");
            const auto whole = picture(s.text, bold);
            engine::FontMetrics::setCutFaceFolder(std::string(PYXALO_TEST_CONTENT) + "/fonts");
            engine::FontMetrics fonts;
            EXPECT_EQ(fonts.inCutFace(s.text, bold), s.cut) << s.text;
            const auto cut = picture(s.text, bold);
            EXPECT_EQ(cut.first, whole.first) << s.text << (bold ? " (bold)" : "");
            EXPECT_TRUE(cut.second == whole.second) << s.text << (bold ? " (bold)" : "") << " draws differently";
        }
    engine::FontMetrics::setCutFaceFolder("");
}

TEST(FontCoverage, EveryScriptOfTheGameIsProvided) {
    const char* text =
        "¡Conviértete en leyenda! Débutant Anfänger Attentäter 初心者 暗殺者 초보자 암살자 初學者 刺客 "
        "取得的成就s начинающий убийца Realizações alcançadas Réalisations réalisées Prestasi tercapai";
    engine::FontMetrics fonts;
    for (bool bold : {false, true}) {
        std::vector<char32_t> missing;
        fonts.missingGlyphs(text, bold, missing);
        std::string codes;
        for (char32_t c : missing) codes += " U+" + std::to_string(uint32_t(c));
        EXPECT_TRUE(missing.empty()) << "missing:" << codes;
        missing.clear();
        fonts.missingGlyphs("\xF0\x9F\x98\x80", bold, missing);  // an emoji is not in it
        EXPECT_EQ(missing.size(), 1u);
    }
}

}  // namespace
