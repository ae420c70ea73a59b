// Where two frames' drawing calls differ: calls matched in order, so that a call added or taken
// away marks only its own rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/src/frame_signature.hpp"

namespace {

using engine::CallMark;
using engine::DrawCall;
using engine::FrameMarks;
using engine::RectF;

// A call in a fixture: its hash and a small square at (x, y).
struct Call {
    uint64_t hash;
    float x, y;
    bool text = false;
};

FrameMarks marks(const std::vector<Call>& calls, float textW = 30) {
    FrameMarks m;
    m.base = 7;
    m.viewport = {0, 0, 540, 960};
    for (const Call& c : calls) {
        m.calls.push_back({c.hash, {c.x, c.y, c.text ? textW : 10, 10}});
        m.draws.emplace_back().kind = c.text ? DrawCall::Kind::Text : DrawCall::Kind::Sprite;
    }
    return m;
}

bool covers(const std::vector<RectF>& areas, float x, float y, float w = 10, float h = 10) {
    for (const RectF& a : areas)
        if (a.x <= x && a.y <= y && a.x + a.w >= x + w && a.y + a.h >= y + h) return true;
    return false;
}

bool meets(const std::vector<RectF>& areas, float x, float y, float w = 10, float h = 10) {
    for (const RectF& a : areas)
        if (a.x < x + w && x < a.x + a.w && a.y < y + h && y < a.y + a.h) return true;
    return false;
}

struct Square {
    float x, y;
};

TEST(ChangedAreas, MarkWhatDiffersAndNothingElse) {
    // Calls 1..5 lie far apart on a diagonal; 9 is a call that comes or goes at (400, 20).
    const std::vector<Call> five{{1, 20, 20}, {2, 120, 200}, {3, 220, 400}, {4, 320, 600}, {5, 420, 800}};
    struct Case {
        std::string name;
        std::vector<Call> now;
        std::vector<Square> changed;  // each wholly inside an area
    };
    const std::vector<Case> cases{
        {"the same calls", five, {}},
        {"one added in the middle", {{1, 20, 20}, {2, 120, 200}, {9, 400, 20}, {3, 220, 400}, {4, 320, 600}, {5, 420, 800}},
         {{400, 20}}},
        {"one added at the end", {{1, 20, 20}, {2, 120, 200}, {3, 220, 400}, {4, 320, 600}, {5, 420, 800}, {9, 400, 20}},
         {{400, 20}}},
        {"one taken away", {{1, 20, 20}, {2, 120, 200}, {4, 320, 600}, {5, 420, 800}}, {{220, 400}}},
        {"the first taken away", {{2, 120, 200}, {3, 220, 400}, {4, 320, 600}, {5, 420, 800}}, {{20, 20}}},
        {"one moved", {{1, 20, 20}, {2, 120, 200}, {33, 20, 900}, {4, 320, 600}, {5, 420, 800}}, {{220, 400}, {20, 900}}},
        {"one moved and one added", {{1, 20, 20}, {9, 400, 20}, {2, 120, 200}, {33, 20, 900}, {4, 320, 600}, {5, 420, 800}},
         {{400, 20}, {220, 400}, {20, 900}}},
    };
    const FrameMarks before = marks(five);
    for (const Case& c : cases) {
        std::vector<RectF> areas;
        ASSERT_TRUE(engine::changedAreas(before, marks(c.now), areas)) << c.name;
        for (const Square& s : c.changed) EXPECT_TRUE(covers(areas, s.x, s.y)) << c.name << ": " << s.x << "," << s.y;
        // The calls that stay the same are not drawn again.
        for (const Call& kept : five) {
            bool same = false;
            for (const Call& n : c.now) same = same || (n.hash == kept.hash && n.x == kept.x && n.y == kept.y);
            if (same) {
                EXPECT_FALSE(meets(areas, kept.x, kept.y)) << c.name << ": call " << kept.hash;
            }
        }
        if (c.changed.empty()) {
            EXPECT_TRUE(areas.empty()) << c.name;
        }
        EXPECT_LE(areas.size(), c.changed.size()) << c.name << ": squares far apart stay apart";
    }
}

TEST(ChangedAreas, MergeNeighboursAndTakeInTheTextsTheyCut) {
    // Two changes a few pixels apart are one area.
    std::vector<RectF> areas;
    ASSERT_TRUE(engine::changedAreas(marks({{1, 100, 100}, {2, 114, 100}}), marks({{11, 100, 100}, {12, 114, 100}}), areas));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(covers(areas, 100, 100, 24, 10));

    // A sprite moving half over a wide text: the area holds the whole text.
    const FrameMarks before = marks({{1, 250, 100}, {5, 100, 105, true}}, 200);
    const FrameMarks now = marks({{2, 260, 100}, {5, 100, 105, true}}, 200);
    ASSERT_TRUE(engine::changedAreas(before, now, areas));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(covers(areas, 100, 105, 200, 10)) << "the text cut by the change is drawn whole";
    EXPECT_TRUE(covers(areas, 250, 100, 20, 10));

    // A text that only the grown area reaches is not taken in as well: texts overlapping one
    // another would carry a small change across the screen.
    ASSERT_TRUE(engine::changedAreas(marks({{1, 250, 100}, {5, 100, 105, true}, {6, 290, 105, true}}, 200),
                                     marks({{2, 260, 100}, {5, 100, 105, true}, {6, 290, 105, true}}, 200), areas));
    EXPECT_TRUE(covers(areas, 100, 105, 200, 10));
    EXPECT_FALSE(covers(areas, 290, 105, 200, 10));

    // Under a dim both frames have the same, the text is part of a kept picture, copied whole
    // (the text and the dim are the backdrop's two calls); under one that changed it is taken in.
    FrameMarks dimmedBefore = marks({{5, 100, 105, true}, {8, 0, 0}, {1, 250, 100}}, 200);
    FrameMarks dimmedNow = marks({{5, 100, 105, true}, {8, 0, 0}, {2, 260, 100}}, 200);
    dimmedBefore.backdropCalls = dimmedNow.backdropCalls = 2;
    dimmedBefore.backdropHash = dimmedNow.backdropHash = 77;
    ASSERT_TRUE(engine::changedAreas(dimmedBefore, dimmedNow, areas));
    EXPECT_FALSE(covers(areas, 100, 105, 200, 10)) << "the backdrop's text is not taken in";
    EXPECT_TRUE(covers(areas, 250, 100, 20, 10));
    dimmedNow.backdropHash = 78;
    ASSERT_TRUE(engine::changedAreas(dimmedBefore, dimmedNow, areas));
    EXPECT_TRUE(covers(areas, 100, 105, 200, 10)) << "a backdrop not kept is drawn call by call";

    // Far from any change, a text stays out.
    ASSERT_TRUE(engine::changedAreas(marks({{1, 300, 600}, {5, 100, 105, true}}, 200),
                                     marks({{2, 310, 600}, {5, 100, 105, true}}, 200), areas));
    EXPECT_FALSE(meets(areas, 100, 105, 200, 10));
}

TEST(ChangedAreas, AnotherClearOrViewportIsTheWholeFrame) {
    FrameMarks other = marks({{1, 20, 20}});
    other.base = 8;
    std::vector<RectF> areas;
    EXPECT_FALSE(engine::changedAreas(marks({{1, 20, 20}}), other, areas));
}

}  // namespace
