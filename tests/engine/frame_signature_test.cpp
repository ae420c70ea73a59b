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


// A frame whose background tiles are the last frame's each moved by one whole-pixel step: the
// step, and the areas of everything drawn over them, where it was (moved by the step) and where
// it is now.
struct ScrollFrame {
    float shiftX = 0, shiftY = 0;  // where the background tiles are, from the first frame's
    float tileW = 300;             // each tile's width; two side by side over the 540 x 960 area
    float spriteX = 100;           // a small sprite over them
    float hudAlpha = 1;            // a fixed fill at the top; 0 draws nothing
    bool farTile = true;           // a third tile far off the area, moving its own way
};

FrameMarks scrollMarks(const ScrollFrame& f) {
    FrameMarks m;
    m.base = 7;
    m.viewport = {0, 0, 540, 960};
    auto sprite = [&](int id, float cx, float cy, float w, float h) {
        engine::SpriteDraw d;
        d.sprite = id;
        d.cx = cx, d.cy = cy, d.w = w, d.h = h;
        DrawCall& c = m.draws.emplace_back();
        c.kind = DrawCall::Kind::Sprite;
        c.sprite = d;
        m.calls.push_back({uint64_t(id) * 1000 + uint64_t(cx * 8), {cx - w / 2, cy - h / 2, w, h}});
    };
    if (f.farTile) sprite(1, -5000 - f.shiftX * 3, 480, f.tileW, 980);
    for (int i = 0; i < 2; ++i) sprite(1, -20.3f + f.shiftX + f.tileW * (float(i) + 0.5f), 480 + f.shiftY, f.tileW, 980);
    sprite(2, f.spriteX, 500, 20, 20);
    DrawCall& fill = m.draws.emplace_back();
    fill.kind = DrawCall::Kind::Fill;
    fill.box = {200, 0, 140, 40};
    fill.color = {1, 1, 1, f.hudAlpha};
    m.calls.push_back({99, fill.box});
    return m;
}

TEST(ScrolledAreas, TellTheStepAndWhereTheRestWasAndIs) {
    struct Case {
        std::string name;
        ScrollFrame before, now;
        bool scrolled;
        int dx = 0, dy = 0;
    };
    const Case cases[] = {
        {"moved three pixels right", {}, {.shiftX = 3, .spriteX = 300}, true, 3, 0},
        {"moved up and left", {}, {.shiftX = -2, .shiftY = -5, .spriteX = 300}, true, -2, -5},
        {"not moved", {}, {.spriteX = 130}, false},
        {"moved by a fraction that rounds the tiles' edges apart", {.tileW = 300.5f}, {.shiftX = 0.5f, .tileW = 300.5f},
         false},
        {"tiles of another size", {}, {.shiftX = 3, .tileW = 310}, false},
    };
    for (const Case& c : cases) {
        engine::FrameScroll scroll;
        std::vector<RectF> areas;
        const bool scrolled = engine::scrolledAreas(scrollMarks(c.before), scrollMarks(c.now), scroll, areas);
        ASSERT_EQ(scrolled, c.scrolled) << c.name;
        if (!scrolled) continue;
        EXPECT_EQ(scroll.dx, c.dx) << c.name;
        EXPECT_EQ(scroll.dy, c.dy) << c.name;
        EXPECT_EQ(scroll.leadCalls, 2) << c.name << ": the far tile draws nothing and is not counted";
        EXPECT_TRUE(covers(areas, c.now.spriteX - 10, 490, 20, 20)) << c.name << ": the sprite where it is";
        EXPECT_TRUE(covers(areas, c.before.spriteX - 10 + float(c.dx), 490 + float(c.dy), 20, 20))
            << c.name << ": where it was, moved";
        EXPECT_TRUE(covers(areas, 200, 0, 140, 40)) << c.name << ": the fixed fill is drawn again";
        EXPECT_FALSE(meets(areas, 400, 700)) << c.name << ": the background alone is left to the move";
    }
}

TEST(ScrolledAreas, LeaveOutWhatDrawsNothingAndNeedABackgroundThatCovers) {
    engine::FrameScroll scroll;
    std::vector<RectF> areas;
    ASSERT_TRUE(engine::scrolledAreas(scrollMarks({.hudAlpha = 0}), scrollMarks({.shiftX = 4, .hudAlpha = 0}), scroll, areas));
    EXPECT_FALSE(meets(areas, 200, 0, 140, 40)) << "a clear fill is no area";

    // One small picture first, moved: not a background.
    FrameMarks before = scrollMarks({}), now = scrollMarks({.shiftX = 4});
    for (FrameMarks* m : {&before, &now}) {
        m->draws.erase(m->draws.begin(), m->draws.begin() + 3);
        m->calls.erase(m->calls.begin(), m->calls.begin() + 3);
    }
    now.draws[0].sprite.cx += 4;
    EXPECT_FALSE(engine::scrolledAreas(before, now, scroll, areas));

    // Another viewport: the whole frame.
    FrameMarks other = scrollMarks({.shiftX = 4});
    other.base = 8;
    EXPECT_FALSE(engine::scrolledAreas(scrollMarks({}), other, scroll, areas));
}

}  // namespace
