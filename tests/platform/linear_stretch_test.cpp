/*
 * Holds engine::linearStretch to the exact output of SDL_SoftStretchLinear. Generated pictures are
 * stretched by both routines into surfaces that start out equal, then compared as whole 32-bit
 * pixels, alpha included. One test runs a table of sizes with a margin around the target to catch
 * stray writes; the other shares one scratch object between two stretches to show that leftovers
 * from the first do not reach the second.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <ostream>

#include "engine/desktop/linear_stretch.hpp"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The caller owns the result, which is empty if SDL fails; both tests assert on that before
// filling.
SurfacePtr surface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
}

engine::PixelRows rows(SDL_Surface* s) { return {static_cast<uint8_t*>(s->pixels), s->pitch}; }

// Every byte value somewhere, bright channels (whose top bit SDL's arithmetic must not take for a
// sign) and transparent pixels among them.
void fill(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // The hash depends only on the position, so a failing pixel can be reproduced.
            uint32_t v = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            // On every fifth diagonal, alpha becomes 255 and each colour channel at least 128, so
            // high values sit beside arbitrary ones and get interpolated with them.
            if ((x + y) % 5 == 0) v |= 0xff808080u;
            rows(s).row(y)[x] = v;
        }
}

struct StretchCase {
    const char* name;
    int sw, sh;     // the picture
    // Must lie inside the sw x sh picture; "aPartOfThePicture" takes columns 5 to 34 and rows 7 to
    // 26 of 64 x 48.
    SDL_Rect from;  // the part of it stretched
    int w, h;       // to this size
};
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class LinearStretchTest : public ::testing::TestWithParam<StretchCase> {};

// The output is SDL_SoftStretchLinear's, pixel for pixel, and nothing past the w x h is written.
TEST_P(LinearStretchTest, MatchesSdlsOwnStretch) {
    const StretchCase& c = GetParam();
    // Both outputs are 3 columns wider and 2 rows higher than the target: "shrunk" aims at 110 x
    // 109 in a surface of 113 x 111.
    SurfacePtr pic = surface(c.sw, c.sh), ours = surface(c.w + 3, c.h + 2), sdls = surface(c.w + 3, c.h + 2);
    ASSERT_TRUE(pic && ours && sdls);
    fill(pic.get());
    // The same known value in both, so a margin pixel that either routine touches stands out.
    SDL_FillRect(ours.get(), nullptr, 0x12345678u);
    SDL_FillRect(sdls.get(), nullptr, 0x12345678u);
    SDL_Rect from = c.from, to{0, 0, c.w, c.h};
    ASSERT_EQ(SDL_SoftStretchLinear(pic.get(), &from, sdls.get(), &to), 0) << SDL_GetError();
    engine::LinearScratch scratch;
    // The call reports success by its return value; without this check a refused stretch would
    // only appear as wrong pixels.
    ASSERT_TRUE(engine::linearStretch(rows(pic.get()), {from.x, from.y, from.w, from.h}, rows(ours.get()), c.w, c.h, scratch));
    // Runs to the surface's own size, not to c.w and c.h, which is what brings the margin into the
    // comparison.
    for (int y = 0; y < ours->h; ++y)
        for (int x = 0; x < ours->w; ++x)
            ASSERT_EQ(rows(ours.get()).row(y)[x], rows(sdls.get()).row(y)[x]) << "at " << x << "," << y;
}

// The one-pixel cases leave no second row or column to interpolate with, in the source or in the
// target.
INSTANTIATE_TEST_SUITE_P(Cases, LinearStretchTest,
                         ::testing::Values(StretchCase{"shrunk", 256, 256, {0, 0, 256, 256}, 110, 109},
                                           StretchCase{"grown", 24, 24, {0, 0, 24, 24}, 37, 61},
                                           StretchCase{"grownOneWayShrunkTheOther", 40, 12, {0, 0, 40, 12}, 13, 90},
                                           StretchCase{"aPartOfThePicture", 64, 48, {5, 7, 30, 20}, 45, 31},
                                           StretchCase{"sameSize", 9, 7, {0, 0, 9, 7}, 9, 7},
                                           StretchCase{"narrowerThanFour", 3, 5, {0, 0, 3, 5}, 2, 11},
                                           StretchCase{"onePixelWide", 1, 6, {0, 0, 1, 6}, 7, 4},
                                           StretchCase{"onePixelHigh", 6, 1, {0, 0, 6, 1}, 5, 9},
                                           StretchCase{"onePixelToMany", 1, 1, {0, 0, 1, 1}, 6, 6},
                                           StretchCase{"toOnePixel", 30, 20, {0, 0, 30, 20}, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reusing the scratch space for a picture of another size changes nothing.
TEST(LinearStretch, ScratchReusedAcrossSizes) {
    // SDL clears new surfaces to zero, so the two outputs start equal without a fill.
    SurfacePtr big = surface(50, 40), small = surface(6, 5), ours = surface(20, 20), sdls = surface(20, 20);
    ASSERT_TRUE(big && small && ours && sdls);
    fill(big.get());
    fill(small.get());
    engine::LinearScratch scratch;
    // The larger picture goes first, so the scratch still holds its bigger data when the 6 x 5 one
    // is stretched.
    ASSERT_TRUE(engine::linearStretch(rows(big.get()), {0, 0, 50, 40}, rows(ours.get()), 20, 20, scratch));
    // This overwrites only the top left 17 x 13. Columns 17 to 19 and rows 13 to 19 keep the first
    // result, so the single comparison at the end covers both stretches.
    ASSERT_TRUE(engine::linearStretch(rows(small.get()), {0, 0, 6, 5}, rows(ours.get()), 17, 13, scratch));
    SDL_Rect to{0, 0, 20, 20};
    // SDL repeats the two stretches in the same order, since the second lands on top of the first;
    // a null source rectangle means the whole picture.
    ASSERT_EQ(SDL_SoftStretchLinear(big.get(), nullptr, sdls.get(), &to), 0);
    to = {0, 0, 17, 13};
    ASSERT_EQ(SDL_SoftStretchLinear(small.get(), nullptr, sdls.get(), &to), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(rows(ours.get()).row(y)[x], rows(sdls.get()).row(y)[x]) << x << "," << y;
}

}  // namespace
