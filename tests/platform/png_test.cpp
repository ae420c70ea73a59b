/*
 * Writes pictures to disk with savePng, reads them back with loadPng and checks that nothing is
 * lost on the way or after a failure. The fixture gives each test a fresh temporary folder, and
 * gradient() builds pictures whose bytes depend on position, so a swapped, shifted or cut row
 * changes the result. The failure cases make a save impossible and then look at what is left on
 * disk.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/desktop/png_file.hpp"

namespace {

namespace fs = std::filesystem;

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pyxalo-png-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the real folder
        // name is known only after the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The error_code overload reports failure without throwing, so a leftover file cannot
        // abort the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// An odd width makes rows that are not a multiple of four bytes, where a wrong pitch shows.
engine::RgbImage gradient(int w, int h) {
    engine::RgbImage img;
    img.width = w;
    img.height = h;
    img.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            // Red runs from 0 to 255 across the row: at w = 7, x = 3 gives 3 * 255 / 6 = 127. The
            // max keeps a picture one pixel wide from dividing by zero.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x * 7 + y * 13) & 0xFF);
        }
    return img;
}

TEST_F(PngTest, RoundTripKeepsEveryPixelAndLeavesNoTempFile) {
    const std::string path = (dir / "shot.png").string();
    for (auto [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{1080, 1920}}) {
        const engine::RgbImage img = gradient(w, h);
        std::string error;
        ASSERT_TRUE(engine::savePng(img, path, error)) << error;
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        const auto back = engine::loadPng(path);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_TRUE(back->rgb == img.rgb) << w << "x" << h;
    }
}

TEST_F(PngTest, FailedWriteKeepsThePreviousPicture) {
    const std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(engine::savePng(gradient(3, 3), path, error)) << error;
    const auto before = fs::file_size(path);

    // The temporary name is taken by a folder, so the new picture cannot be written.
    fs::create_directory(path + ".tmp");
    EXPECT_FALSE(engine::savePng(gradient(9, 9), path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs::file_size(path), before);
    const auto kept = engine::loadPng(path);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->width, 3);
    fs::remove(path + ".tmp");

    EXPECT_FALSE(engine::savePng(gradient(3, 3), (dir / "no-such-folder" / "x.png").string(), error));
    // A failed save must not create the missing parent folder either.
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    EXPECT_FALSE(engine::savePng(engine::RgbImage{}, path, error));
}

TEST_F(PngTest, LoadRejectsWhatIsNotAPicture) {
    EXPECT_FALSE(engine::loadPng((dir / "missing.png").string()).has_value());
    std::ofstream(dir / "bad.png") << "not a picture";
    EXPECT_FALSE(engine::loadPng((dir / "bad.png").string()).has_value());
}

}  // namespace
