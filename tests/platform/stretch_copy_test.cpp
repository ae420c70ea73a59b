/*
 * Checks nearest-pixel stretching against a plain calculation done pixel by pixel, then checks
 * drawing several stretches row by row against drawing them singly. Source pictures carry their
 * own coordinates as pixel values, and targets start with values no source pixel has, so a wrong
 * pick, a missed pixel and a write outside the boxes all show in one comparison. The second suite
 * takes stretchCopy as its reference, so when both fail, look into the first suite first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/desktop/stretch_copy.hpp"

namespace {

using engine::PixelBox;
using engine::PixelRows;

// A w x h picture whose pixel (x, y) holds y * 256 + x, so every value names where it came from.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    Picture(int w_, int h_, uint32_t fill = 0xdeadbeef) : w(w_), h(h_), px(size_t(w_) * size_t(h_), fill) {}
    // The stride is in bytes, four to a pixel. The result points into px, so it holds only while
    // this picture lives and px keeps its storage.
    PixelRows rows() { return {reinterpret_cast<uint8_t*>(px.data()), w * 4}; }
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};
// A value gives back its coordinates only while x stays below 256: pixel (3, 2) holds 2 * 256 + 3
// = 515. The 8 x 6 source ends at 1287, far from the 0xdeadbeef fill.
Picture numbered(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.px[size_t(y) * size_t(w) + size_t(x)] = uint32_t(y * 256 + x);
    return p;
}

// `from` is in source pixels, `to` and `clip` in target pixels; `mirror` combines flag bits, 0 for
// none.
struct StretchCase {
    const char* name;
    PixelBox from, to, clip;
    int mirror;
};
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class StretchCopyTest : public ::testing::TestWithParam<StretchCase> {};

// Every output pixel inside `to` and `clip` holds the source pixel under its centre (mirrored as
// asked); everything else is left as it was.
TEST_P(StretchCopyTest, EachPixelTakesTheSourcePixelUnderItsCentre) {
    const StretchCase& c = GetParam();
    Picture src = numbered(8, 6), dst(20, 16);
    engine::StretchScratch scratch;
    engine::stretchCopy(src.rows(), c.from, dst.rows(), c.to, c.clip, c.mirror, scratch);
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x) {
            const bool inside = x >= c.to.x && x < c.to.x + c.to.w && y >= c.to.y && y < c.to.y + c.to.h &&
                                x >= c.clip.x && x < c.clip.x + c.clip.w && y >= c.clip.y && y < c.clip.y + c.clip.h;
            uint32_t want = 0xdeadbeef;
            // In the "empty" case c.to.w is 0, so no x is inside and the division by it is not
            // reached.
            if (inside) {
                // The 0.5 samples at the pixel's centre. In "doubled", column 5 gives (5 - 2 +
                // 0.5) * 8 / 16 = 1.75, so source column 1.
                double u = (x - c.to.x + 0.5) * c.from.w / c.to.w, v = (y - c.to.y + 0.5) * c.from.h / c.to.h;
                int sx = int(u), sy = int(v);
                // Mirroring follows the rounding down and stays within `from`. The order matters
                // when a centre lands on a border: in "barelyEnlarged" column 4 gives exactly 4.0,
                // so 4 and then 8 - 1 - 4 = 3, while mirroring 4.0 itself would give 4.
                if (c.mirror & engine::kStretchMirrorX) sx = c.from.w - 1 - sx;
                if (c.mirror & engine::kStretchMirrorY) sy = c.from.h - 1 - sy;
                want = src.at(c.from.x + sx, c.from.y + sy);
            }
            ASSERT_EQ(dst.at(x, y), want) << "at " << x << "," << y;
        }
}

// The size of the target pictures in both suites, so boxes such as the one in "pastTheEdges" are
// cut to what the target holds.
constexpr PixelBox kAll{0, 0, 20, 16};

INSTANTIATE_TEST_SUITE_P(
    Cases, StretchCopyTest,
    ::testing::Values(StretchCase{"doubled", {0, 0, 8, 6}, {2, 1, 16, 12}, kAll, 0},
                      StretchCase{"mirroredAcross", {0, 0, 8, 6}, {2, 1, 16, 12}, kAll, engine::kStretchMirrorX},
                      StretchCase{"mirroredBothWays", {0, 0, 8, 6}, {2, 1, 16, 12}, kAll,
                                  engine::kStretchMirrorX | engine::kStretchMirrorY},
                      StretchCase{"partOfTheSource", {3, 2, 4, 3}, {0, 0, 13, 7}, kAll, 0},
                      StretchCase{"unevenRatio", {0, 0, 3, 5}, {1, 1, 7, 13}, kAll, 0},
                      StretchCase{"barelyEnlarged", {0, 0, 8, 6}, {0, 0, 9, 7}, kAll, engine::kStretchMirrorX},
                      StretchCase{"shrunk", {0, 0, 8, 6}, {3, 3, 5, 4}, kAll, 0},
                      StretchCase{"clipped", {0, 0, 8, 6}, {0, 0, 16, 12}, {5, 3, 6, 4}, engine::kStretchMirrorX},
                      StretchCase{"pastTheEdges", {0, 0, 8, 6}, {-7, -5, 32, 24}, kAll, 0},
                      StretchCase{"outsideTheClip", {0, 0, 8, 6}, {0, 0, 16, 12}, {16, 12, 4, 4}, 0},
                      StretchCase{"empty", {0, 0, 8, 6}, {2, 2, 0, 5}, kAll, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct RowsCase {
    const char* name;
    std::vector<engine::StretchJob> jobs;  // their `src` is filled in by the test
    PixelBox clip;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class StretchRowsTest : public ::testing::TestWithParam<RowsCase> {};

// Row by row, the pictures come out as drawn one after another, over a picture whose every pixel
// differs from the one above it (so that a row wrongly copied from above shows).
TEST_P(StretchRowsTest, DrawsWhatTheCopiesOneAfterAnotherDraw) {
    const RowsCase& c = GetParam();
    Picture src = numbered(8, 6);
    Picture before(20, 16);
    // The top bit keeps the background apart from the source's pixels, which are all far smaller.
    for (int y = 0; y < before.h; ++y)
        for (int x = 0; x < before.w; ++x) before.px[size_t(y) * 20 + size_t(x)] = 0x80000000u | uint32_t(y * 256 + x);
    Picture oneByOne = before, byRows = before;
    // The parameter is const, so the jobs are copied before their `src` is set.
    std::vector<engine::StretchJob> jobs = c.jobs;
    std::vector<engine::StretchScratch> scratch(jobs.size());
    for (auto& j : jobs) {
        j.src = src.rows();
        // The single copies share scratch[0], which then goes on to stretchRows as well, so what
        // an earlier job left in it must not change a later result.
        engine::stretchCopy(j.src, j.from, oneByOne.rows(), j.to, c.clip, j.mirror, scratch[0]);
    }
    engine::stretchRows(jobs.data(), jobs.size(), byRows.rows(), c.clip, scratch.data());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(byRows.at(x, y), oneByOne.at(x, y)) << "at " << x << "," << y;
}

// In "aGapBetween" columns 7 and 8 belong to no job and must keep the background, even on rows
// that repeat the source row above. In "oneOverAnother" columns 6 to 11 are covered twice on rows
// 2 to 8, and the later job must win.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchRowsTest,
    ::testing::Values(
        RowsCase{"tilesSideBySide", {{{}, {0, 0, 8, 6}, {-3, 1, 12, 14}, 0}, {{}, {0, 0, 8, 6}, {9, 1, 12, 14}, engine::kStretchMirrorX}}, kAll},
        RowsCase{"tilesOfOtherHeights", {{{}, {0, 0, 8, 6}, {0, 0, 10, 9}, 0}, {{}, {2, 1, 6, 5}, {10, 3, 10, 12}, engine::kStretchMirrorY}}, kAll},
        RowsCase{"aGapBetween", {{{}, {0, 0, 8, 6}, {0, 0, 7, 12}, 0}, {{}, {0, 0, 8, 6}, {9, 0, 9, 12}, 0}}, kAll},
        RowsCase{"oneOverAnother", {{{}, {0, 0, 8, 6}, {0, 0, 12, 12}, 0}, {{}, {0, 0, 8, 6}, {6, 2, 13, 7}, engine::kStretchMirrorX}}, kAll},
        RowsCase{"clipped", {{{}, {0, 0, 8, 6}, {-3, -2, 12, 14}, 0}, {{}, {0, 0, 8, 6}, {9, -2, 12, 14}, 0}}, {4, 3, 10, 9}},
        RowsCase{"oneOutsideTheClip", {{{}, {0, 0, 8, 6}, {0, 0, 16, 12}, 0}, {{}, {0, 0, 8, 6}, {30, 0, 16, 12}, 0}}, kAll}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
