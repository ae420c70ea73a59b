// What a player sees on the screens of the real scenes: pictures inside the game area, banners clear of
// titles, words beside their medal, an opaque pause card, one word for "level" everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traductor_multy.hpp"
#include "engine/components.hpp"
#include "engine/desktop/font_metrics.hpp"
#include "engine/desktop/offscreen_renderer.hpp"
#include "engine/game_object.hpp"
#include "support/harness.hpp"
#include "support/param_name.hpp"

namespace {

// Loads the game's scenes through the harness and checks canvas rectangles, laid-out text,
// translated words and rendered pixels. The geometry checks take an object's rectangle by name and
// compare edges in canvas units, while the wording checks compare the translation columns by
// position. Each test builds its own harness, so nothing carries over between them, and runs at
// least one frame after a load before looking objects up. The pause test also attaches an
// offscreen renderer, and does so before its scene loads.
struct Rect {
    float x, y, w, h;
};

// A missing transform records a failure but still returns a zero rectangle, so the calling test
// runs on without touching a null pointer.
Rect rectOf(const test::Harness& h, const std::string& name) {
    const auto* rt = h.comp<engine::RectTransform>(name);
    EXPECT_NE(rt, nullptr) << name;
    Rect r{};
    if (rt) rt->canvasRect(r.x, r.y, r.w, r.h);
    return r;
}

// Strict comparisons let edges touch: a box ending at x 10 and another starting at x 10 do not
// overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The order matters, since callers pair two lists index by index; the strings are copies.
std::vector<std::string> columns(const game::TraductorMulty& t) {
    return {t.Españols, t.Ingless, t.Portugues, t.Frances, t.Italiano, t.Aleman,
            t.Japones,  t.Indonesio, t.Koreano, t.Chino,  t.Ruso};
}

class SceneScreens : public ::testing::TestWithParam<int> {};

TEST_P(SceneScreens, EveryPictureLiesInsideTheGameArea) {
    test::Harness h;
    h.store->setInt("inicount", 1);
    h.loadScene(GetParam());
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    // Panels hidden at start included: each is shown at some point, at its own place.
    h.world->forEachObject([&](engine::GameObject& o) {
        const auto* rt = o.getComponent<engine::RectTransform>();
        if (!rt || !o.getComponent<engine::Image>()) return;
        float x, y, w, hgt;
        rt->canvasRect(x, y, w, hgt);
        // Half a unit of slack absorbs rounding: a left edge at -0.4 passes, one at -0.6 fails.
        EXPECT_TRUE(x >= -0.5f && y >= -0.5f && x + w <= 1080.5f && y + hgt <= 1920.5f)
            << o.name() << " reaches outside the game area: " << x << ", " << y << ", " << w << " x " << hgt;
    });
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneScreens, ::testing::Values(0, 1, 2, 3), test::PrintedName{"Scene"});

TEST(Screens, TheNoCoinsBannerLeavesTheShopTitleClear) {
    test::Harness h;
    h.loadScene(0);
    h.frames(1);
    EXPECT_FALSE(overlap(rectOf(h, "NoCoinsToast"), rectOf(h, "ShopTitulo")));
}

TEST(Screens, TheNewRecordWordsStartBesideTheirMedal) {
    test::Harness h;
    h.loadScene(1);
    h.frames(1);
    const auto* text = h.comp<engine::Text>("Texto Record");
    const auto* words = h.comp<game::TraductorMulty>("Texto Record");
    ASSERT_TRUE(text && words);
    const Rect medal = rectOf(h, "New Record"), box = rectOf(h, "Texto Record");
    engine::FontMetrics fonts;
    engine::TextLayout layout;
    for (const std::string& w : columns(*words)) {
        // Laying out each column directly covers all languages without switching the game's
        // language.
        engine::layoutText(&fonts, w, box.w, box.h, text->fit(), layout);
        // Where the letters begin, as the text's alignment puts them.
        float start = box.x + (box.w - layout.width) / 2;
        // With a box at 100, 400 wide, and words 100 wide, the start is 250 centred, 100 left and
        // 400 right.
        if (text->align == "left") start = box.x;
        if (text->align == "right") start = box.x + box.w - layout.width;
        const float gap = start - (medal.x + medal.w);
        EXPECT_GE(gap, 0) << w;
        EXPECT_LE(gap, 40) << w;
    }
}

TEST(Screens, PausedInTheCountdownTheLevelTitleDoesNotShowThroughTheCard) {
    test::Harness h;
    // Half the 1080 x 1920 canvas each way, which is why card coordinates are divided by 2 below.
    h.services.renderer = engine::createOffscreenRenderer(540, 960);
    ASSERT_NE(h.services.renderer, nullptr);
    h.store->setInt("ShowCapsule", 1);
    h.loadScene(1);
    h.frames(1);
    h.advance(0.5f);  // the title "LEVEL 1" is up
    auto* pause = h.comp<engine::Button>("Boton Pausa");
    ASSERT_NE(pause, nullptr);
    pause->press();
    h.advance(0.7f);  // the card has grown in, and time stood still half a second after the tap
    engine::GameObject* title = h.find("Titulo Nivel");
    // Were the title already hidden, both shots would match and the test would prove nothing.
    ASSERT_TRUE(title && title->activeInHierarchy());
    auto shot = [&] {
        h.world->drawNow();
        engine::RgbImage img;
        EXPECT_TRUE(h.services.renderer->capture(img));
        return img;
    };
    const engine::RgbImage withTitle = shot();
    title->setActive(false);
    const engine::RgbImage without = shot();
    const Rect card = rectOf(h, "Tarjeta Pausa");
    int differing = 0;
    // The 4 pixel inset keeps the card's border out. A card at x 100, 400 wide, is compared from
    // column 54 to 245.
    for (int y = int(card.y / 2) + 4; y < int((card.y + card.h) / 2) - 4; ++y)
        for (int x = int(card.x / 2) + 4; x < int((card.x + card.w) / 2) - 4; ++x)
            for (int c = 0; c < 3; ++c) {
                // Rows of three-byte pixels: at width 540, x 2, y 1, channel 1 is byte 1627.
                const size_t i = (size_t(y) * size_t(withTitle.width) + size_t(x)) * 3 + size_t(c);
                differing += withTitle.rgb[i] != without.rgb[i];
            }
    EXPECT_EQ(differing, 0);
}

TEST(Screens, TheMenuAndTheLevelsNameTheLevelAlike) {
    test::Harness h;
    h.loadScene(0);
    h.frames(1);
    const auto* menu = h.comp<game::TraductorMulty>("Nivel 1 Texto");
    ASSERT_NE(menu, nullptr);
    // Copied now, so the words do not depend on the menu component once another scene loads.
    const std::vector<std::string> inMenu = columns(*menu);
    for (int level = 1; level <= 3; ++level) {
        h.loadScene(level);
        h.frames(1);
        const auto* title = h.comp<game::TraductorMulty>("Titulo Nivel");
        ASSERT_NE(title, nullptr);
        const std::vector<std::string> inLevel = columns(*title);
        for (size_t i = 0; i < inMenu.size(); ++i) EXPECT_EQ(inLevel[i], inMenu[i] + " " + std::to_string(level));
    }
}

}  // namespace
