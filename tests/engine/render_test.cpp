// Drawing: what reaches the back end for world sprites, particles and the canvas, and the pixels
// the offscreen renderer ends up with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <span>

#include "engine/components.hpp"
#include "engine/desktop/offscreen_renderer.hpp"
#include "engine/src/render_system.hpp"
#include "support/even_metrics.hpp"
#include "support/harness.hpp"

namespace {

using engine::Color;
using engine::RectF;
using engine::SpriteDraw;

// Keeps every call of a frame so a test can look at geometry and order.
class RecordingRenderer final : public engine::Renderer {
public:
    // The size is fixed for the recorder's life, so a test that wants another output size installs
    // a new one through `record`.
    RecordingRenderer(int w, int h) : width(w), height(h) {}
    int outputWidth() const override { return width; }
    int outputHeight() const override { return height; }
    // Copies the pixels as well as the id: when `keeps` is true the content drops its own buffer
    // after the handover, and this copy is then what a test can still compare.
    void registerSprite(int id, const engine::Bitmap& image) override {
        registered.push_back(id);
        handed[id] = image.rgba;
    }
    bool keepsPixels() const override { return keeps; }
    void prepareTints(int id) override { prepared.push_back(id); }
    void releaseSprite(int id) override { released.push_back(id); }
    // Comes before the beginFrame it speaks about. The span owns nothing, so the areas are copied
    // and wait in `saidAreas` until that frame begins.
    void setChangedAreas(std::span<const RectF> a) override {
        said = true;
        saidAreas.assign(a.begin(), a.end());
    }
    // Takes over what was said about this frame and clears `said`, so a frame begun without a new
    // setChangedAreas call counts as drawn whole. The call lists are emptied here and nowhere
    // else: after a frame that is skipped they still hold the last one drawn.
    void beginFrame(Color c) override {
        clear = c;
        ++framesBegun;
        hasArea = said;
        areas = saidAreas;
        said = false;
        sprites.clear();
        rects.clear();
        texts.clear();
    }
    void setViewport(const RectF& v) override { viewport = v; }
    void drawSprite(const SpriteDraw& d) override { sprites.push_back(d); }
    void fillRect(const RectF& r, Color c) override { rects.push_back({r, c}); }
    // The text arrives as a view and is stored as a string, so a recorded call stays readable
    // after the caller's text is gone.
    void drawText(std::string_view s, const engine::TextLayout& layout, const RectF& box,
                  const engine::TextStyle& style) override {
        texts.push_back({std::string(s), layout, box, style});
    }
    // There are no pixels behind the recorder, so a capture reports failure; the pixel test at the
    // end uses the offscreen renderer instead.
    bool capture(engine::RgbImage&) override { return false; }
    void present() override {}
    engine::TextMetrics* textMetrics() override { return metrics; }

    struct Rect {
        RectF r;
        Color c;
    };
    struct TextCall {
        std::string text;
        engine::TextLayout layout;
        RectF box;
        engine::TextStyle style;
    };
    int width, height;
    // Borrowed, not owned, and null unless a test sets it. The text tests point it at their own
    // metrics right after `record`, before `scene` draws the first frame.
    engine::TextMetrics* metrics = nullptr;
    Color clear;
    RectF viewport;
    // Unlike the call lists these grow over the recorder's whole life, so a count of one id tells
    // how often the sprite was handed over, not whether it was in the last frame.
    std::vector<int> registered, released, prepared;
    std::map<int, std::vector<uint8_t>> handed;  // the pixels each sprite was last registered with
    // What keepsPixels answers. It has to be set before the scene loads, since sprites are handed
    // over during the load.
    bool keeps = false;
    bool said = false, hasArea = false;  // the frame begun was said to change only in `areas`
    std::vector<RectF> saidAreas, areas;
    // Not reset between frames. Tests note it and compare later: an equal number means that the
    // frames in between were skipped.
    int framesBegun = 0;
    std::vector<SpriteDraw> sprites;
    std::vector<Rect> rects;
    std::vector<TextCall> texts;
};

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : h(PYXALO_TEST_CONTENT) {}
    // Installs a new recorder and points `rec` at it. Call it before `scene`, so that the load and
    // the first frame already reach it. A second call replaces the renderer that the services own,
    // so pointers and references into the earlier one are dead.
    RecordingRenderer& record(int w = 540, int hgt = 960) {
        auto r = std::make_unique<RecordingRenderer>(w, hgt);
        // Taken before the move, which leaves `r` null. The services own the recorder from then
        // on, and `rec` only looks at it.
        rec = r.get();
        h.services.renderer = std::move(r);
        return *rec;
    }
    // Wraps a comma-separated list of objects into a scene, loads it and runs one frame, so the
    // recorder holds a drawn frame on return. The ASSERT leaves only this helper: after a load
    // error the calling test goes on with its own checks.
    void scene(const std::string& objects) {
        h.loadSceneJson(R"({"objects": [)" + objects + "]}");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
    }
    int sprite(const std::string& name) { return h.content->spriteId(name); }
    // Finds the first draw of a sprite in the last frame drawn, or null if it was not drawn. The
    // pointer leads into `rec->sprites`, so it must not be kept across the next drawn frame; copy
    // the draw for that.
    const SpriteDraw* drawOf(int id) {
        for (const SpriteDraw& d : rec->sprites)
            if (d.sprite == id) return &d;
        return nullptr;
    }
    test::Harness h;
    RecordingRenderer* rec = nullptr;
};

// The size is half the view's height: 20 units fill the 960 pixels of the default recorder, which
// gives the 48 pixels per unit in the expectations below. It has no position, so the world's
// origin lands at (270, 480).
constexpr const char* kCamera = R"({"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 10, "background": [0, 1, 0, 1]}]})";

TEST_F(RenderTest, LetterboxKeepsTheGameAreaNineBySixteen) {
    struct Case {
        int w, h;
        RectF viewport;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {1000, 960, {230, 0, 540, 960}},   // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
    };
    // Each round replaces the renderer and loads the scene anew. At 1000x960 the height limits the
    // area: 960 * 9 / 16 = 540 wide, and (1000 - 540) / 2 = 230 for each bar. At 540x1200 the
    // width does: 540 * 16 / 9 = 960 high, with bars of 120.
    for (const Case& c : cases) {
        record(c.w, c.h);
        scene(kCamera);
        EXPECT_FLOAT_EQ(rec->viewport.x, c.viewport.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rec->viewport.y, c.viewport.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rec->viewport.w, c.viewport.w) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rec->viewport.h, c.viewport.h) << c.w << "x" << c.h;
    }
    EXPECT_EQ(rec->clear, (Color{0, 1, 0, 1}));
}

TEST_F(RenderTest, SpritesGoThroughTheCameraSortedByOrderThenCreation) {
    record();
    // Low is listed second but has order -1, so it comes first. Top and Same share order 5 and
    // keep the order they were created in, and the inactive Off gives no call at all.
    scene(std::string(kCamera) + R"(,
        {"name": "Top", "position": [0, 5], "components": [{"type": "SpriteRenderer", "sprite": "white", "size": [2, 1], "order": 5}]},
        {"name": "Low", "position": [2.5, 0], "scale": [2, 2], "components": [{"type": "SpriteRenderer", "sprite": "panel", "size": [1, 1], "order": -1}]},
        {"name": "Same", "position": [0, 0], "components": [{"type": "SpriteRenderer", "sprite": "button", "size": [1, 1], "order": 5}]},
        {"name": "Off", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]})");
    ASSERT_EQ(rec->sprites.size(), 3u);
    EXPECT_EQ(rec->sprites[0].sprite, sprite("panel"));
    EXPECT_EQ(rec->sprites[1].sprite, sprite("white"));
    EXPECT_EQ(rec->sprites[2].sprite, sprite("button"));
    // 96 reference pixels per unit, at half the reference resolution.
    const SpriteDraw& top = rec->sprites[1];
    EXPECT_FLOAT_EQ(top.cx, 270);
    // World y grows upwards and screen y downwards, so 5 units up are taken away from the middle:
    // 480 - 240 = 240.
    EXPECT_FLOAT_EQ(top.cy, 480 - 5 * 48);
    EXPECT_FLOAT_EQ(top.w, 96);
    EXPECT_FLOAT_EQ(top.h, 48);
    const SpriteDraw& low = rec->sprites[0];
    EXPECT_FLOAT_EQ(low.cx, 270 + 2.5f * 48);
    // The object's scale multiplies the sprite's size: 1 unit times 2 is 96 pixels.
    EXPECT_FLOAT_EQ(low.w, 96);
    // The camera's position is the view's centre.
    h.find("Cam")->setPosition({0, 5, -10});
    h.frames(1);
    // Top, at height 5, now sits level with the camera and so in the middle of the screen.
    EXPECT_FLOAT_EQ(drawOf(sprite("white"))->cy, 480);
}

TEST_F(RenderTest, ASpriteWithoutASizeUsesItsPixelsPerUnit) {
    record();
    scene(std::string(kCamera) + R"(, {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]})");
    const engine::SpriteAsset& a = h.content->sprite(sprite("bomb"));
    ASSERT_NE(drawOf(sprite("bomb")), nullptr);
    // Pixels divided by pixels per unit give world units, and 48 turns those into screen pixels.
    // The numbers come from the asset, so a new bomb image does not break the test.
    EXPECT_NEAR(drawOf(sprite("bomb"))->w, a.image.width / a.pixelsPerUnit * 48, 1e-3);
    EXPECT_NEAR(drawOf(sprite("bomb"))->h, a.image.height / a.pixelsPerUnit * 48, 1e-3);
}

TEST_F(RenderTest, ZRotationTurnsTheSpriteButA3DTurnShowsTheFacing) {
    record();
    scene(std::string(kCamera) + R"(,
        {"name": "Bullet", "rotation": [0, 0, 30], "components": [{"type": "SpriteRenderer", "sprite": "white", "size": [1, 1]}]},
        {"name": "Capsule", "components": [{"type": "SpriteRenderer", "sprite": "spada", "size": [1, 1]}]})");
    // The sign flips because the screen's y axis points down: a counterclockwise turn of 30 in the
    // world is -30 for the back end.
    EXPECT_NEAR(drawOf(sprite("white"))->angleDeg, -30, 1e-3);
    const SpriteDraw* cap = drawOf(sprite("spada"));
    EXPECT_FALSE(cap->flipX);
    EXPECT_FLOAT_EQ(cap->h, 48);

    engine::GameObject* capsule = h.find("Capsule");
    // Returns a copy of the draw, since the next call draws a new frame and empties the list that
    // drawOf points into. The calls below depend on their order: facing away or towards has no
    // side of its own and takes the mirror of the turn before.
    auto face = [&](engine::Vec3 dir) {
        capsule->setRotation(engine::Quat::lookRotation(dir));
        h.frames(1);
        return *drawOf(sprite("spada"));
    };
    // A turn to the left is shown by mirroring alone: no angle, and the full height of 48.
    SpriteDraw left = face({-1, 0, 0});
    EXPECT_TRUE(left.flipX);
    EXPECT_NEAR(left.angleDeg, 0, 1e-3);
    EXPECT_FLOAT_EQ(left.h, 48);
    // Straight away from the viewer keeps the last mirror, squashed and darker.
    SpriteDraw away = face({0, 0, 1});
    EXPECT_TRUE(away.flipX);
    EXPECT_LT(away.h, 48);
    EXPECT_GT(away.h, 40);
    EXPECT_LT(away.tint.r, 1);
    SpriteDraw right = face({1, 0, 0});
    EXPECT_FALSE(right.flipX);
    // Comes after a turn to the right, so the mirror it keeps is the unflipped one, where `away`
    // kept the flipped one.
    SpriteDraw towards = face({0, 0, -1});
    EXPECT_FALSE(towards.flipX);
    EXPECT_LT(towards.h, 48);
}

TEST_F(RenderTest, TheCanvasDrawsAfterTheWorldInHierarchyOrder) {
    record();
    // Rects give a centre and a size in canvas units, a child's centre counted from its parent's.
    // The 1080x1920 canvas is halved on this output, so the bar's 400x100 becomes 200x50 at the
    // panel's centre.
    scene(std::string(kCamera) + R"(,
        {"name": "Panel", "rect": [540, 960, 1080, 1920], "components": [{"type": "Image", "color": [0, 0, 1, 1]}],
         "children": [{"name": "Bar", "rect": [0, 0, 400, 100], "components": [{"type": "Image", "sprite": "white", "fillAmount": 0.5}]},
                      {"name": "Hidden", "active": false, "rect": [0, 0, 10, 10], "components": [{"type": "Image"}]},
                      {"name": "Score", "rect": [0, 300, 600, 100],
                       "components": [{"type": "Text", "text": "123", "fontSize": 80, "align": "left", "outline": true}]}]},
        {"name": "World", "components": [{"type": "SpriteRenderer", "sprite": "bomb", "order": 100}]})");
    // The plain panel is a rect in its colour, drawn before its children.
    ASSERT_EQ(rec->rects.size(), 1u);
    EXPECT_FLOAT_EQ(rec->rects[0].r.w, 540);
    EXPECT_EQ(rec->rects[0].c, (Color{0, 0, 1, 1}));
    // The world sprite first, whatever its order, then the bar.
    ASSERT_EQ(rec->sprites.size(), 2u);
    EXPECT_EQ(rec->sprites[0].sprite, sprite("bomb"));
    const SpriteDraw& bar = rec->sprites[1];
    EXPECT_FLOAT_EQ(bar.cx, 270);
    EXPECT_FLOAT_EQ(bar.w, 200);
    EXPECT_FLOAT_EQ(bar.h, 50);
    // The fill travels beside the full size: the width stays at 200 and the back end is told to
    // show half of it, so the bar is not squeezed.
    EXPECT_FLOAT_EQ(bar.fillX, 0.5f);
    ASSERT_EQ(rec->texts.size(), 1u);
    EXPECT_EQ(rec->texts[0].text, "123");
    EXPECT_FLOAT_EQ(rec->texts[0].style.size, 40);
    EXPECT_EQ(rec->texts[0].style.align, engine::TextAlign::Left);
    EXPECT_TRUE(rec->texts[0].style.outline);
    // The score's centre is 300 below the panel's, at 1260. Half its height of 100 goes off to
    // reach the top edge at 1210, and halving for the output gives 605.
    EXPECT_FLOAT_EQ(rec->texts[0].box.y, (960 + 300 - 50) * 0.5f);
}

TEST_F(RenderTest, TextScalesWithItsElementInsteadOfWrappingAnew) {
    // These metrics give each character half the font size. Beginner at 60 is then 8 * 30 = 240
    // wide, which fits the full 600 of the rect but not the 120 left at scale 0.2; wrapping
    // against the scaled rect would break the line.
    test::EvenMetrics metrics;
    record().metrics = &metrics;
    // A pop-up growing in from a fifth of its size: its name keeps the one line it has at full size.
    scene(R"({"name": "Pop", "rect": [540, 430, 820, 220], "scale": [0.2, 0.2, 1],
              "children": [{"name": "Name", "rect": [70, 4, 600, 76],
                            "components": [{"type": "Text", "text": "Beginner", "fontSize": 60}]}]})");
    ASSERT_EQ(rec->texts.size(), 1u);
    const auto& t = rec->texts[0];
    ASSERT_EQ(t.layout.lines.size(), 1u);
    EXPECT_EQ(t.layout.lines[0].end, 8u);
    // The layout stays in canvas units at the unscaled size. The style halves it for the output,
    // 60 to 30, and carries the element's 0.2 apart in `scale`, so the shrinking is left to the
    // drawing.
    EXPECT_FLOAT_EQ(t.layout.size, 60);
    EXPECT_FLOAT_EQ(t.style.size, 30);
    EXPECT_NEAR(t.style.scale, 0.2f, 1e-6);
    EXPECT_NEAR(t.box.w, 600 * 0.2f * 0.5f, 1e-3);
}

TEST_F(RenderTest, BestFitShrinksATextToItsRect) {
    test::EvenMetrics metrics;
    record().metrics = &metrics;
    // Ten digits at 96 are 480 px wide: in a 270 px box they come down to 54.
    scene(R"({"name": "Coins", "rect": [540, 960, 270, 130],
              "components": [{"type": "Text", "text": "2147483647", "fontSize": 96, "bestFit": true, "minSize": 40,
                              "overflow": "shrink"}]})");
    ASSERT_EQ(rec->texts.size(), 1u);
    // Ten digits at half the size each take 5 * size, so 270 / 5 = 54. That is above the minSize
    // of 40, so the lower limit does not come into play.
    EXPECT_FLOAT_EQ(rec->texts[0].layout.size, 54);
    EXPECT_EQ(rec->texts[0].layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(rec->texts[0].style.size, 27);
}

TEST_F(RenderTest, PreserveAspectFitsTheSpriteInsideItsRect) {
    record();
    // The rect is 400x100 on the canvas and 200x50 on the output; the shorter side decides, so the
    // sprite is 50 by 50.
    scene(R"({"name": "Icon", "rect": [540, 960, 400, 100], "components": [{"type": "Image", "sprite": "white", "preserveAspect": true}]})");
    ASSERT_EQ(rec->sprites.size(), 1u);
    // The white sprite is square: it takes the rect's height.
    EXPECT_FLOAT_EQ(rec->sprites[0].w, 50);
    EXPECT_FLOAT_EQ(rec->sprites[0].h, 50);
}

// Frames compared call by call: a sprite that moves gives the area it left and the one it took, one
// that moves far the two apart; a call more gives its own area; a frame like the last draws
// nothing; a redraw asked for gives the whole frame.
TEST_F(RenderTest, AFrameSaysTheAreasWhereItsCallsDifferFromTheLastOnes) {
    record();
    // Switched on before the load, so the scene's frames are already compared with one another.
    // The one extra frame after it lets the comparison settle before anything is moved.
    h.world->skipUnchangedFrames = true;
    scene(std::string(kCamera) + R"(,
        {"name": "A", "position": [-3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]},
        {"name": "B", "position": [4, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]},
        {"name": "Late", "active": false, "position": [0, 7, 0], "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]})");
    h.frames(1);
    // The draws carry a centre and a size, the areas a top left corner and a size. Rotation is
    // ignored, which holds here because none of these sprites is turned.
    auto boxOf = [&](const SpriteDraw& d) { return RectF{d.cx - d.w / 2, d.cy - d.h / 2, d.w, d.h}; };
    auto inside = [](const RectF& a, const RectF& outer) {
        return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
    };
    auto meets = [](const RectF& a, const RectF& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto meetsAny = [&](const RectF& r) {
        for (const RectF& a : rec->areas)
            if (meets(a, r)) return true;
        return false;
    };
    ASSERT_EQ(rec->sprites.size(), 2u);
    // Copied by value: the next drawn frame empties the list that these boxes come from.
    const RectF a0 = boxOf(rec->sprites[0]), b = boxOf(rec->sprites[1]);

    // One unit right and one up moves the sprite 48 pixels each way, less than its own size, so
    // the old and new boxes overlap and are joined into the smallest rect around both.
    h.find("A")->setPosition({-2, 1, 0});
    h.frames(1);
    ASSERT_TRUE(rec->hasArea);
    const RectF a1 = boxOf(rec->sprites[0]);
    ASSERT_EQ(rec->areas.size(), 1u) << "the two places overlap: one area";
    EXPECT_NEAR(rec->areas[0].x, std::min(a0.x, a1.x), 1e-3);
    EXPECT_NEAR(rec->areas[0].y, std::min(a0.y, a1.y), 1e-3);
    EXPECT_NEAR(rec->areas[0].x + rec->areas[0].w, std::max(a0.x + a0.w, a1.x + a1.w), 1e-3);
    EXPECT_NEAR(rec->areas[0].y + rec->areas[0].h, std::max(a0.y + a0.h, a1.y + a1.h), 1e-3);
    EXPECT_FALSE(meetsAny(b)) << "B, unchanged, lies outside";

    const int begun = rec->framesBegun;
    h.frames(2);
    EXPECT_EQ(rec->framesBegun, begun) << "nothing changed, nothing drawn";

    // From height 1 to -8 is 9 units, or 432 pixels, so the two boxes no longer touch. One rect
    // around both would make the back end redraw everything between them.
    h.find("A")->setPosition({-2, -8, 0});
    h.frames(1);
    ASSERT_TRUE(rec->hasArea);
    EXPECT_EQ(rec->areas.size(), 2u) << "far apart: two areas";
    EXPECT_FALSE(meetsAny(b));

    // An inactive object is looked up with findAny here and not with `find`. Late has the same
    // order as the others and was created last, so its draw is the third one.
    h.world->findAny("Late")->setActive(true);
    h.frames(1);
    ASSERT_TRUE(rec->hasArea) << "a call more";
    ASSERT_EQ(rec->sprites.size(), 3u);
    ASSERT_EQ(rec->areas.size(), 1u);
    EXPECT_TRUE(inside(boxOf(rec->sprites[2]), rec->areas[0]));
    EXPECT_FALSE(meetsAny(b));
    EXPECT_FALSE(meetsAny(boxOf(rec->sprites[0])));

    h.find("A")->setPosition({-3, 0, 0});
    // A has moved as well, which alone would give areas. The request overrides them, and no
    // setChangedAreas call comes before the frame.
    h.world->requestRedraw();
    h.frames(1);
    EXPECT_FALSE(rec->hasArea);
}

// A frame whose signature was just taken is drawn from the calls the signature recorded; it must
// be the frame that walking the objects draws, call for call.
TEST_F(RenderTest, AFrameDrawnFromItsSignatureIsTheFrameTheObjectsDraw) {
    test::EvenMetrics metrics;
    record().metrics = &metrics;
    scene(std::string(kCamera) + R"(,
        {"name": "A", "position": [-3, 0, 0], "rotation": [0, 0, 30], "components": [{"type": "SpriteRenderer", "sprite": "bomb", "color": [1, 0.5, 0.5, 0.8]}]},
        {"name": "B", "position": [4, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "white", "order": -1, "flipX": true}]},
        {"name": "Bar", "rect": [540, 200, 600, 40], "components": [{"type": "Image", "sprite": "white", "fillAmount": 0.4}]},
        {"name": "Plain", "rect": [540, 400, 200, 200], "components": [{"type": "Image", "color": [0, 0, 1, 0.5]}]},
        {"name": "Name", "rect": [540, 960, 600, 80], "components": [{"type": "Text", "text": "Ready", "fontSize": 60, "outline": true}]})");
    // The redraw request makes sure a frame is drawn although nothing moved between the two runs.
    // The recorder is copied whole, because the second run empties the lists of the first.
    auto frame = [&] {
        h.world->requestRedraw();
        h.frames(1);
        RecordingRenderer copy = *rec;
        return copy;
    };
    // With skipping off no signature is taken and the objects are walked; with it on the same
    // scene is drawn from the recorded calls. Nothing may change between the two, since the values
    // below are compared exactly and not within a tolerance.
    h.world->skipUnchangedFrames = false;
    const RecordingRenderer walked = frame();
    h.world->skipUnchangedFrames = true;
    const RecordingRenderer made = frame();

    EXPECT_EQ(made.clear.g, walked.clear.g);
    EXPECT_EQ(made.viewport.w, walked.viewport.w);
    ASSERT_EQ(made.sprites.size(), walked.sprites.size());
    // Keeps the comparison from passing on an empty frame: A, B and the bar are sprites, Plain is
    // the one rect and Name the one text.
    ASSERT_GE(walked.sprites.size(), 3u);
    for (size_t i = 0; i < walked.sprites.size(); ++i) {
        const SpriteDraw &a = made.sprites[i], &b = walked.sprites[i];
        EXPECT_EQ(a.sprite, b.sprite) << i;
        EXPECT_EQ(a.cx, b.cx) << i;
        EXPECT_EQ(a.w, b.w) << i;
        EXPECT_EQ(a.angleDeg, b.angleDeg) << i;
        EXPECT_EQ(a.tint.r, b.tint.r) << i;
        EXPECT_EQ(a.flipX, b.flipX) << i;
        EXPECT_EQ(a.fillX, b.fillX) << i;
    }
    ASSERT_EQ(made.rects.size(), walked.rects.size());
    ASSERT_EQ(walked.rects.size(), 1u);
    EXPECT_EQ(made.rects[0].r.w, walked.rects[0].r.w);
    EXPECT_EQ(made.rects[0].c.b, walked.rects[0].c.b);
    ASSERT_EQ(made.texts.size(), 1u);
    EXPECT_EQ(made.texts[0].text, "Ready");
    EXPECT_EQ(made.texts[0].layout.lines.size(), walked.texts[0].layout.lines.size());
    EXPECT_EQ(made.texts[0].style.size, walked.texts[0].style.size);
    EXPECT_EQ(made.texts[0].style.outline, walked.texts[0].style.outline);
}

// A frame left undrawn as unchanged says nothing about the next one drawn without a signature of its
// own (a routine waits for the frame's end): that one is drawn whole, as the objects are then.
TEST_F(RenderTest, AFrameDrawnWithoutItsOwnSignatureIsDrawnWhole) {
    record();
    h.world->skipUnchangedFrames = true;
    scene(std::string(kCamera) + R"(, {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]})");
    // Lets the scene come to rest, so that the next frame can be told to be unchanged and `begun`
    // is a steady starting point.
    h.frames(2);
    const int begun = rec->framesBegun;
    h.frames(1);
    ASSERT_EQ(rec->framesBegun, begun) << "an unchanged frame is not drawn";

    h.find("A")->setPosition({2, 0, 0});
    bool ran = false;
    // Something waiting for the end of the frame makes the world draw it without taking a
    // signature. The last signature is then older than A's move, and areas worked out from it
    // could not be relied on.
    h.world->atEndOfFrame([&] { ran = true; });
    h.frames(1);
    ASSERT_TRUE(ran);
    EXPECT_EQ(rec->framesBegun, begun + 1);
    EXPECT_FALSE(rec->hasArea) << "drawn whole";
    ASSERT_EQ(rec->sprites.size(), 1u);
    // A went 2 units right, so its centre is at 270 + 96 = 366; an old recorded call would still
    // have it at 270.
    EXPECT_GT(rec->sprites[0].cx, 270);
}

TEST_F(RenderTest, SpritesReachTheRendererOnceAndAgainAfterBeingUnloaded) {
    record();
    scene(std::string(kCamera) + R"(, {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "crown_on"}]},
        {"name": "T", "components": [{"type": "SpriteRenderer", "sprite": "crown_on"}]})");
    h.frames(3);
    // A sprite only scenes name: what templates name is kept for copies yet to come.
    int bomb = sprite("crown_on");
    // Two objects and four frames make one handover: registering goes by sprite id, not by object
    // or draw.
    EXPECT_EQ(std::count(rec->registered.begin(), rec->registered.end(), bomb), 1);
    EXPECT_TRUE(h.world->rendering().spriteRegistered(bomb));

    // Both users must let go of the sprite before the unload. If one still named it, it would
    // count as used and stay registered.
    h.comp<engine::SpriteRenderer>("S")->sprite.id = sprite("white");
    h.comp<engine::SpriteRenderer>("T")->sprite.id = sprite("white");
    h.frames(1);
    h.world->unloadUnusedAssets();
    EXPECT_FALSE(h.world->rendering().spriteRegistered(bomb));
    EXPECT_EQ(std::count(rec->released.begin(), rec->released.end(), bomb), 1);

    h.comp<engine::SpriteRenderer>("S")->sprite.id = bomb;
    h.frames(2);
    // The release also cleared the world's note that the sprite is registered, so using it again
    // leads to a second handover instead of a draw with an id the back end has dropped.
    EXPECT_EQ(std::count(rec->registered.begin(), rec->registered.end(), bomb), 2);
}

TEST_F(RenderTest, ASceneHandsItsSpritesToTheRendererBeforeTheyAreDrawn) {
    record();
    // Nothing draws crown_on yet: it shows only once the object is switched on in play.
    scene(std::string(kCamera) + R"(, {"name": "Later", "active": false,
        "components": [{"type": "SpriteRenderer", "sprite": "crown_on"}]},
        {"name": "Ring", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "shockwave"}]})");
    h.frames(1);
    const int crown = sprite("crown_on");
    EXPECT_EQ(std::count(rec->registered.begin(), rec->registered.end(), crown), 1);
    // The ring is drawn fading in its virus's colour: the back end prepares its tints at load too.
    EXPECT_EQ(rec->prepared, std::vector<int>{sprite("shockwave")});

    h.world->findAny("Later")->setActive(true);
    h.frames(2);
    EXPECT_EQ(std::count(rec->registered.begin(), rec->registered.end(), crown), 1) << "handed over once only";
}

TEST_F(RenderTest, ASpriteTheContentDroppedIsHandedOverAgain) {
    record();
    scene(std::string(kCamera) + R"(, {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]})");
    int bomb = sprite("bomb");
    // The content lets go of the sprite directly, without unloadUnusedAssets. The next frame has
    // to notice by itself and register it again: one handover from the load and one from here.
    h.content->releaseSprite(bomb);
    h.frames(1);
    EXPECT_EQ(std::count(rec->registered.begin(), rec->registered.end(), bomb), 2);
}

TEST_F(RenderTest, ABackEndWithItsOwnCopyLetsTheContentDropItsPixelsAndKeepTheSize) {
    record();
    // Set before the scene loads, because the content drops its pixels as part of the handover
    // made there.
    rec->keeps = true;
    scene(std::string(kCamera) + R"(, {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "bomb"}]})");
    h.frames(1);
    int bomb = sprite("bomb");
    const engine::SpriteAsset& a = h.content->sprite(bomb);
    ASSERT_GT(a.image.width, 0);
    // Given back, not only emptied: an emptied vector keeps its buffer.
    EXPECT_EQ(a.image.rgba.capacity(), 0u);
    // A copy, since the later handover writes to the same entry of the map. It is the measure for
    // both reloads below, and it holds four bytes for each pixel.
    const std::vector<uint8_t> first = rec->handed.at(bomb);
    EXPECT_EQ(first.size(), size_t(a.image.width) * size_t(a.image.height) * 4);
    // The size still sets the drawn size without the pixels.
    EXPECT_NEAR(drawOf(sprite("bomb"))->w, a.image.width / a.pixelsPerUnit * 48, 1e-3);

    // Asked for again (the back end lost its copy), the same pixels come back.
    EXPECT_EQ(h.content->spritePixels(bomb).rgba, first);

    // Unloaded and used again: the back end is handed the same pixels.
    h.content->releaseSprite(bomb);
    h.frames(1);
    EXPECT_EQ(std::count(rec->registered.begin(), rec->registered.end(), bomb), 2);
    EXPECT_EQ(rec->handed.at(bomb), first);
}

TEST_F(RenderTest, ParticlesBurstLiveTheirLifetimeAndLeaveTheGamesRandomAlone) {
    record();
    scene(std::string(kCamera) + R"(, {"name": "Fx", "position": [1, 2], "components": [{"type": "ParticleSystem", "burst": 100,
        "duration": 0.1, "maxParticles": 30, "lifetime": 0.5, "speedMin": 0, "speedMax": 0, "order": 3}]})");
    // The system has no playOnAwake, so nothing is alive until `play` is called.
    auto* fx = h.comp<engine::ParticleSystem>("Fx");
    EXPECT_EQ(fx->aliveCount(), 0);
    // The first number the world's random gives is compared with the first one after seed(1), so
    // the test counts on the scene starting at that seed. If the burst or the frame took a number
    // from this generator, the comparison further down would fail.
    int expected = h.world->random().rangeInt(0, 1000000);
    h.world->random().seed(1);
    fx->play();
    // The burst asks for 100 and is cut to maxParticles.
    EXPECT_EQ(fx->aliveCount(), 30);
    h.frames(1);
    EXPECT_EQ(rec->sprites.size(), 30u);
    EXPECT_EQ(rec->sprites[0].sprite, sprite("particle_dot"));
    // With speed 0 every particle stays at the emitter: 1 unit right is 318, 2 units up is 384.
    EXPECT_FLOAT_EQ(rec->sprites[0].cx, 270 + 48);
    EXPECT_FLOAT_EQ(rec->sprites[0].cy, 480 - 96);
    EXPECT_EQ(h.world->random().rangeInt(0, 1000000), expected);
    // Longer than both the lifetime of 0.5 and the duration of 0.1, so the last particle is gone
    // and the system has stopped.
    h.advance(0.6f);
    EXPECT_EQ(fx->aliveCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(RenderTest, ParticlesStreamAtTheirRateWhileEmitting) {
    record();
    scene(R"({"name": "Fx", "components": [{"type": "ParticleSystem", "burst": 0, "rate": 60, "duration": 0.5,
        "lifetime": 10, "maxParticles": 200, "playOnAwake": true}]})");
    h.advance(1);
    auto* fx = h.comp<engine::ParticleSystem>("Fx");
    // 60 a second for half a second makes 30. The lifetime of 10 keeps them alive for the count
    // and the limit of 200 is out of reach; the one either way allows for how the emission falls
    // on the frame steps.
    EXPECT_NEAR(fx->aliveCount(), 30, 1);
    EXPECT_FALSE(fx->isPlaying());
}

// `record` is not called. Picking works from the objects' rects in canvas units, so the centre of
// the button is found without any draw.
TEST_F(RenderTest, NoRendererDrawsNothingAndPickStillWorks) {
    scene(R"({"name": "B", "rect": [540, 960, 200, 200], "components": [{"type": "Image"}, {"type": "Button"}]})");
    h.frames(2);
    EXPECT_EQ(h.world->rendering().pick(*h.world, {540, 960}), h.find("B"));
}

TEST_F(RenderTest, ARedImageCoveringTheCanvasCapturesRed) {
    // A quarter of the canvas each way, so canvas positions divide by 4 to give the pixels checked
    // below.
    auto r = engine::createOffscreenRenderer(270, 480);
    ASSERT_NE(r, nullptr);
    // Taken before the move, for the capture at the end of the frame.
    engine::Renderer* renderer = r.get();
    h.services.renderer = std::move(r);
    h.loadSceneJson(R"({"objects": [)" + std::string(kCamera) +
                    R"(, {"name": "Red", "rect": [540, 960, 1080, 1920], "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
                         {"name": "Half", "rect": [540, 1700, 1080, 200], "components": [{"type": "Image", "sprite": "white",
                                   "color": [0, 0, 1, 1], "fillAmount": 0.5}]}]})");
    engine::RgbImage img;
    // The picture is complete only once the frame is drawn, so the capture waits for its end. The
    // ASSERT leaves just the lambda; if the capture failed or never ran, the size checks after the
    // frame stop the test.
    h.world->atEndOfFrame([&] { ASSERT_TRUE(renderer->capture(img)); });
    h.frames(1);
    ASSERT_EQ(img.width, 270);
    ASSERT_EQ(img.height, 480);
    // Sprites are filtered when scaled, so a channel may be a step or two off.
    auto near = [&](int x, int y, std::array<int, 3> want) {
        const uint8_t* p = &img.rgb[size_t(y * img.width + x) * 3];
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[i]) - want[size_t(i)]) > 6) return ::testing::AssertionFailure()
                << "(" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(10, 10, {255, 0, 0}));
    EXPECT_TRUE(near(135, 240, {255, 0, 0}));
    // The bar's filled left half is blue, its empty right half shows the red under it.
    EXPECT_TRUE(near(100, 425, {0, 0, 255}));
    EXPECT_TRUE(near(240, 425, {255, 0, 0}));
}

}  // namespace
