// Score sharing: the picture of the frame on disk, and the share request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/components.hpp"
#include "engine/desktop/png_file.hpp"
#include "engine/desktop/offscreen_renderer.hpp"
#include "menu/meta.hpp"
#include "support/file_size_limit.hpp"
#include "support/harness.hpp"

namespace {

namespace fs = std::filesystem;

// Drives the share component in a tiny scene and checks three outcomes: the picture file in the
// harness's temporary folder, the log lines and the requests noted by the harness device. A test
// calls open() first, because that installs the offscreen renderer, loads the scene and sets the
// share pointer. It then asks for a share and runs one frame, since the picture is taken at the
// end of the frame and not within the call. The backdrop colour links a saved picture to the frame
// it came from.
constexpr int kWidth = 540, kHeight = 960;

class CompartirPuntoTest : public ::testing::Test {
protected:
    // The renderer has to be in the services before the scene loads and runs. An ASSERT in here
    // returns from open() and not from the test that called it.
    void open(bool withRenderer = true) {
        if (withRenderer) {
            h.services.renderer = engine::createOffscreenRenderer(kWidth, kHeight);
            ASSERT_NE(h.services.renderer, nullptr);
        }
        // A backdrop over the whole canvas whose colour tells the frames apart.
        h.loadSceneJson(R"({"objects": [
          {"name": "Backdrop", "rect": [540, 960, 1080, 1920], "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
          {"name": "Share", "components": [{"type": "compartirPunto"}]}]})");
        h.world->drawEveryFrame = false;
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        share = h.comp<game::compartirPunto>("Share");
        ASSERT_NE(share, nullptr);
    }
    void paint(engine::Color c) { h.comp<engine::Image>("Backdrop")->color = c; }
    std::string picturePath() const { return h.tempDir + "/Screenchop.png"; }
    // Leftover ".tmp" files count too, so a result of 1 proves both that the old picture was
    // replaced and that no half-written file remains.
    int pngCount() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(h.tempDir))
            if (e.path().extension() == ".png" || e.path().extension() == ".tmp") ++n;
        return n;
    }
    int shares() const {
        int n = 0;
        for (const auto& r : h.device->requests()) n += r.contains("share");
        return n;
    }

    test::Harness h;
    game::compartirPunto* share = nullptr;
};

TEST_F(CompartirPuntoTest, SharingTwiceLeavesOnePictureOfTheSecondFrame) {
    open();
    share->takeScreenShotAndShare();
    EXPECT_FALSE(fs::exists(picturePath()));  // waits for the end of the frame
    h.frames(1);
    ASSERT_TRUE(fs::exists(picturePath()));

    paint({0, 0, 1, 1});
    share->takeScreenShotAndShare();
    h.frames(1);

    EXPECT_EQ(pngCount(), 1);
    auto picture = engine::loadPng(picturePath());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, kWidth);
    EXPECT_EQ(picture->height, kHeight);
    // Offset of the red byte of the centre pixel, three bytes to a pixel: (480 * 540 + 270) * 3 =
    // 778410. Blue is two bytes further on.
    const uint8_t* mid = &picture->rgb[(size_t(kHeight / 2) * kWidth + kWidth / 2) * 3];
    EXPECT_LT(mid[0], 30);
    EXPECT_GT(mid[2], 220);

    ASSERT_EQ(shares(), 2);
    const auto& last = h.device->requests().back()["share"];
    EXPECT_EQ(last["file"], picturePath());
    EXPECT_EQ(last["subject"], "Shared poind");
    EXPECT_EQ(last["text"], "Pyxalo: " + h.content->config("storeUrl"));
    // Without this, an empty setting would let the text comparison above pass.
    EXPECT_FALSE(h.content->config("storeUrl").empty());
    EXPECT_EQ(h.logCount(picturePath()), 2);
}

TEST_F(CompartirPuntoTest, TheEditorWritesAndLogsButDoesNotShare) {
    // Set before open(), so the component's first frame already runs as in the editor.
    h.device->setEditor(true);
    open();
    share->takeScreenShotAndShare();
    h.frames(1);
    EXPECT_TRUE(fs::exists(picturePath()));
    EXPECT_TRUE(h.logged(picturePath()));
    EXPECT_EQ(shares(), 0);
}

TEST_F(CompartirPuntoTest, AFailedWriteOpensNoShareSheet) {
    open();
    h.services.writePng = [](const engine::RgbImage&, const std::string&, std::string& error) {
        error = "disk full";
        return false;
    };
    share->takeScreenShotAndShare();
    h.frames(1);
    EXPECT_EQ(shares(), 0);
    EXPECT_FALSE(h.logged(picturePath()));
}

TEST_F(CompartirPuntoTest, OnAFullDiskTheLastPictureStaysAndNoShareSheetOpens) {
    open();
    share->takeScreenShotAndShare();
    h.frames(1);
    ASSERT_EQ(shares(), 1);

    paint({0, 0, 1, 1});
    // The first share logged the path, which would spoil the log checks below.
    h.logs.clear();
    {
        // The limit object lives just for this block, so the checks after it run without it.
        test::FileSizeLimit disk(100);
        share->takeScreenShotAndShare();
        h.frames(1);
    }
    EXPECT_EQ(shares(), 1);
    EXPECT_EQ(h.logs.size(), 1u);
    EXPECT_FALSE(h.logged(picturePath()));
    EXPECT_EQ(pngCount(), 1);
    auto picture = engine::loadPng(picturePath());
    ASSERT_TRUE(picture.has_value());
    const uint8_t* mid = &picture->rgb[(size_t(kHeight / 2) * kWidth + kWidth / 2) * 3];
    EXPECT_GT(mid[0], 220);  // still the first, red frame
}

TEST_F(CompartirPuntoTest, WithNothingDrawnItEndsWithOneWarning) {
    open(false);
    h.logs.clear();
    share->takeScreenShotAndShare();
    h.frames(1);
    share->takeScreenShotAndShare();
    h.frames(1);
    EXPECT_EQ(shares(), 0);
    EXPECT_FALSE(fs::exists(picturePath()));
    // Two attempts, one line: the warning isn't repeated.
    EXPECT_EQ(h.logs.size(), 1u);
}

}  // namespace
