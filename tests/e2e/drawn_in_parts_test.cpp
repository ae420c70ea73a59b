// A scene drawn only where each frame differs from the last picture looks frame for frame as the
// same scene drawn whole: the menu opening with its daily gift, in languages of other scripts and
// of long words, and a match of each level with the bot at the controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/autoplay.hpp"
#include "engine/desktop/offscreen_renderer.hpp"
#include "engine/desktop/sdl_renderer.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "support/harness.hpp"

namespace {

struct Case {
    int scene;
    const char* locale;
};

struct Scene {
    test::Harness h;
    engine::SdlRenderer* sdl = nullptr;

    Scene(const Case& c, bool inParts) {
        auto r = engine::createOffscreenRenderer(270, 480);
        sdl = dynamic_cast<engine::SdlRenderer*>(r.get());
        if (sdl) sdl->makeCopiesAtOnce(true);
        h.services.renderer = std::move(r);
        h.world->skipUnchangedFrames = inParts;
        h.world->random().seed(3);
        h.store->setInt("inicount", 1);
        h.locale->setLocaleCode(c.locale);
        h.loadScene(c.scene);
        h.frames(1);
        if (engine::GameObject* player = h.find("Player")) player->addComponent<app::AutoPilot>();
    }
    engine::RgbImage frame() {
        h.frames(1);
        engine::RgbImage img;
        EXPECT_TRUE(h.services.renderer->capture(img));
        return img;
    }
};

class DrawnInParts : public ::testing::TestWithParam<Case> {};

TEST_P(DrawnInParts, LooksAsDrawnWhole) {
    Scene parts(GetParam(), true), whole(GetParam(), false);
    ASSERT_NE(parts.sdl, nullptr);
    ASSERT_EQ(parts.h.world->loadError(), "");
    // Past a level's countdown and well into its match; the menu's opening and its gift rocking.
    int worst = 0, worstFrame = -1, worstX = 0, worstY = 0, framesApart = 0;
    for (int f = 0; f < 900; ++f) {
        const engine::RgbImage a = parts.frame(), b = whole.frame();
        ASSERT_EQ(a.rgb.size(), b.rgb.size());
        int apart = 0;
        for (size_t k = 0; k < a.rgb.size(); ++k) {
            const int d = std::abs(int(a.rgb[k]) - int(b.rgb[k]));
            if (d == 0) continue;
            ++apart;
            if (d > worst) {
                worst = d, worstFrame = f;
                worstX = int(k / 3) % a.width, worstY = int(k / 3) / a.width;
            }
        }
        framesApart += apart > 0;
    }
    EXPECT_EQ(worst, 0) << framesApart << " frames differ; the most at frame " << worstFrame << ", " << worstX << ","
                        << worstY;
    EXPECT_GT(parts.sdl->framesInParts(), 100) << "the frames were drawn in parts";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawnInParts,
                         ::testing::Values(Case{0, "en_US"}, Case{0, "ja_JP"}, Case{0, "ko_KR"}, Case{0, "ru_RU"},
                                           Case{0, "de_DE"}, Case{1, "en_US"}, Case{2, "en_US"}, Case{3, "en_US"}),
                         [](const auto& info) {
                             const int scene = info.param.scene;
                             const std::string where = scene == 0 ? "Menu" : "Level" + std::to_string(scene);
                             return where + "_" + std::string(info.param.locale, 2);
                         });

}  // namespace
