/*
 * Checks engine::blendCopy against SDL's alpha blit, used as the reference. For each case a
 * generated picture is drawn onto two outputs with identical starting pixels, once by each
 * routine, with the same position, clip and tint. The colours must then match over the whole
 * output, so a pixel wrongly written outside the clip fails as well as a wrong blend.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "engine/desktop/blend_copy.hpp"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The caller owns the surface. If SDL cannot create it the pointer is empty, which the test
// asserts against before use.
SurfacePtr surface(int w, int h, uint32_t format) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), SDL_FreeSurface);
}

// A view without ownership, valid only while the surface lives; the pitch is in bytes.
engine::PixelRows rows(SDL_Surface* s) { return {static_cast<uint8_t*>(s->pixels), s->pitch}; }

// Every alpha the game's pictures have: none, full, and between, over varied colours.
void fillPicture(SDL_Surface* s, uint32_t seed) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Unsigned arithmetic wraps, so the same position and seed give the same pixel on each
            // run.
            uint32_t v = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            // Two bits choose the alpha: 0 gives transparent, 1 gives opaque, 2 and 3 take the top
            // byte of the hash.
            const uint32_t pick = (v >> 8) % 4;
            const uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : (v >> 24);
            // The row offset is added on a byte pointer, before the cast, because the pitch counts
            // bytes and not pixels.
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = (a << 24) | (v & 0xffffff);
        }
}

struct BlendCase {
    const char* name;
    int w, h;          // the picture
    int x, y;          // where it goes
    SDL_Rect clip;     // of the 24 x 16 output
    engine::PixelTint tint = {};
};
// gtest finds this by overload and prints the case name instead of raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class BlendCopyTest : public ::testing::TestWithParam<BlendCase> {};

// The output is exactly what SDL's own alpha blit of the picture makes, tinted as SDL tints.
TEST_P(BlendCopyTest, MatchesSdlsOwnBlend) {
    const BlendCase& c = GetParam();
    SurfacePtr pic = surface(c.w, c.h, SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr ours = surface(24, 16, SDL_PIXELFORMAT_XRGB8888), sdls = surface(24, 16, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_TRUE(pic && ours && sdls);
    fillPicture(pic.get(), 7);
    fillPicture(ours.get(), 99);
    // Blending reads what is already there, so both outputs must start equal. Same size and format
    // mean the same pitch, which lets one copy take the whole buffer.
    SDL_memcpy(sdls->pixels, ours->pixels, size_t(ours->pitch) * size_t(ours->h));

    // SDL keeps blend mode and tint on the source surface and the clip on the destination;
    // blendCopy gets only raw rows, so it takes tint and clip as arguments.
    SDL_SetSurfaceBlendMode(pic.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(pic.get(), c.tint.r, c.tint.g, c.tint.b);
    SDL_SetSurfaceAlphaMod(pic.get(), c.tint.a);
    SDL_SetClipRect(sdls.get(), &c.clip);
    // SDL_BlitSurface writes the clipped rectangle back into this one, so the call to blendCopy
    // uses c.x and c.y instead.
    SDL_Rect at{c.x, c.y, c.w, c.h};
    ASSERT_EQ(SDL_BlitSurface(pic.get(), nullptr, sdls.get(), &at), 0);
    engine::blendCopy(rows(pic.get()), {0, 0, c.w, c.h}, rows(ours.get()), c.x, c.y,
                      {c.clip.x, c.clip.y, c.clip.w, c.clip.h}, c.tint);

    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // The top byte of XRGB8888 carries no colour, so it is masked off.
            const uint32_t a = rows(ours.get()).row(y)[x] & 0xffffff, b = rows(sdls.get()).row(y)[x] & 0xffffff;
            ASSERT_EQ(a, b) << "at " << x << "," << y;
        }
}

// In "clipped" the picture starts at 2,2 and the clip at 5,4, so the first pixel drawn is 3,2 of
// the picture. "pastTheEdges" covers x -4 to 25 and y -3 to 16, beyond the output on all four
// sides.
INSTANTIATE_TEST_SUITE_P(Cases, BlendCopyTest,
                         ::testing::Values(BlendCase{"wide", 20, 12, 2, 2, {0, 0, 24, 16}},
                                           BlendCase{"narrowerThanFour", 3, 5, 1, 1, {0, 0, 24, 16}},
                                           BlendCase{"oddWidth", 9, 7, 5, 3, {0, 0, 24, 16}},
                                           BlendCase{"clipped", 20, 12, 2, 2, {5, 4, 7, 5}},
                                           BlendCase{"pastTheEdges", 30, 20, -4, -3, {0, 0, 24, 16}},
                                           BlendCase{"tinted", 20, 12, 2, 2, {0, 0, 24, 16}, {200, 100, 50, 255}},
                                           BlendCase{"fading", 9, 7, 5, 3, {0, 0, 24, 16}, {255, 255, 255, 77}},
                                           BlendCase{"tintedFadingClipped", 20, 12, 2, 2, {5, 4, 7, 5}, {10, 250, 128, 140}},
                                           BlendCase{"tintedNarrowerThanFour", 3, 5, 1, 1, {0, 0, 24, 16}, {0, 255, 255, 254}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
