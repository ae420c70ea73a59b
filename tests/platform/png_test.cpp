#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/desktop/png_file.hpp"
#include "support/file_size_limit.hpp"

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

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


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

TEST_F(PngTest, AFullDiskKeepsTheOldPictureAndLeavesNoTempFile) {
    const fs::path path = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(engine::savePng(gradient(3, 3), path.string(), error)) << error;
    const std::string old = bytesOf(path);
    const engine::RgbImage bigger = gradient(64, 48);
    ASSERT_TRUE(engine::savePng(bigger, (dir / "probe.png").string(), error)) << error;
    const auto full = fs::file_size(dir / "probe.png");
    // Room for nothing, for a few bytes, and for all but the last byte of the new picture.
    for (rlim_t room : {rlim_t(0), rlim_t(57), rlim_t(full - 1)}) {
        SCOPED_TRACE(room);
        error.clear();
        bool written = true;
        {
            test::FileSizeLimit disk(room);
            written = engine::savePng(bigger, path.string(), error);
        }
        EXPECT_FALSE(written);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_TRUE(bytesOf(path) == old) << "the old picture was replaced";
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    }
}

// What sits at the picture's path, or at its temporary path, and is not a plain file is never
// written through, replaced or removed.
TEST_F(PngTest, WhatIsNotARegularFileIsLeftAlone) {
    const fs::path path = dir / "shot.png";
    const fs::path temp = dir / "shot.png.tmp";
    const fs::path elsewhere = dir / "elsewhere.png";
    std::string error;
    ASSERT_TRUE(engine::savePng(gradient(3, 3), elsewhere.string(), error)) << error;
    const std::string kept = bytesOf(elsewhere);

    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(engine::savePng(gradient(5, 5), path.string(), error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
    EXPECT_FALSE(fs::exists(temp));
    fs::remove(path);

    fs::create_symlink(elsewhere, path);
    EXPECT_FALSE(engine::savePng(gradient(5, 5), path.string(), error));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
    EXPECT_EQ(bytesOf(elsewhere), kept);
    EXPECT_FALSE(fs::exists(temp));
    fs::remove(path);

    // A reader-less FIFO would block an open for writing for ever.
    ASSERT_EQ(mkfifo(temp.c_str(), 0600), 0);
    EXPECT_FALSE(engine::savePng(gradient(5, 5), path.string(), error));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(temp)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    fs::remove(temp);

    // A temporary file left by an earlier run is ours to replace.
    std::ofstream(temp) << "half a picture";
    ASSERT_TRUE(engine::savePng(gradient(5, 5), path.string(), error)) << error;
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(engine::loadPng(path.string())->width, 5);
}

TEST_F(PngTest, LoadRejectsWhatIsNotAPicture) {
    EXPECT_FALSE(engine::loadPng((dir / "missing.png").string()).has_value());
    std::ofstream(dir / "bad.png") << "not a picture";
    EXPECT_FALSE(engine::loadPng((dir / "bad.png").string()).has_value());
}

}  // namespace

namespace {

// The application icon as the build rendered it, at every hicolor size it installs.
TEST(ApplicationIcon, RenderedAtEverySizeFromTheSpriteDescription) {
    std::istringstream sizes(std::string(PYXALO_ICON_SIZES));
    std::string size;
    int count = 0;
    while (std::getline(sizes, size, ',')) {
        const int n = std::stoi(size);
        const std::string path = std::string(PYXALO_ICON_DIR) + "/" + size + "x" + size + "/apps/pyxalo.png";
        auto img = engine::loadPng(path);
        ASSERT_TRUE(img) << path;
        EXPECT_EQ(img->width, n) << path;
        EXPECT_EQ(img->height, n) << path;
        // The king virus's orange body fills the middle.
        const uint8_t* mid = &img->rgb[(size_t(n / 2) * size_t(n) + size_t(n / 2)) * 3];
        EXPECT_GT(mid[0], 150) << path;
        EXPECT_LT(mid[2], 120) << path;
        ++count;
    }
    EXPECT_GE(count, 2);
}

}  // namespace
