#include "png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace {

// Encodes 8-bit RGB or RGBA rows as PNG, in memory.
bool encodePng(const uint8_t* pixels, int width, int height, bool alpha, std::vector<uint8_t>& out, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const png_int_32 stride = png_int_32(width) * (alpha ? 4 : 3);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) {
        why = image.message[0] ? image.message : "the PNG encoder failed";
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr)) {
        why = image.message[0] ? image.message : "the PNG encoder failed";
        return false;
    }
    out.resize(size);
    return true;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Nothing or a plain file: only that may be replaced. A FIFO, a device, a folder or a symbolic link
// at the picture's path belongs to someone else.
bool replaceable(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = std::strerror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    why = "something that is not a plain file is in the way";
    return false;
}

// Writes the bytes to a new file at `temp`, complete and on the disk, or leaves nothing there.
bool writeNewFile(const std::string& temp, const std::vector<uint8_t>& bytes, std::string& why) {
    // Exclusive creation never opens what is already there: a FIFO would block, a link would lead
    // elsewhere. A plain file of that name is a picture cut short by an earlier run.
    if (!replaceable(temp, why)) return false;
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        why = std::strerror(saved);
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

namespace {
// Writes an encoded picture through a temporary file renamed into place.
bool savePngPixels(const uint8_t* pixels, int width, int height, bool alpha, const std::string& path,
                   std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!encodePng(pixels, width, height, alpha, bytes, why)) {
        error = fmt::format("cannot write {}: {}", path, why);
        return false;
    }
    const std::string temp = path + ".tmp";
    if (!replaceable(path, why) || !writeNewFile(temp, bytes, why)) {
        error = fmt::format("cannot write {}: {}", path, why);
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
}  // namespace

bool savePng(const RgbImage& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() < size_t(image.width) * size_t(image.height) * 3) {
        error = fmt::format("no picture to write to {}", path);
        return false;
    }
    return savePngPixels(image.rgb.data(), image.width, image.height, false, path, error);
}

bool savePng(const Bitmap& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        error = fmt::format("no picture to write to {}", path);
        return false;
    }
    return savePngPixels(image.rgba.data(), image.width, image.height, true, path, error);
}

std::optional<RgbImage> loadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Any PNG (palette, grey, 16-bit, with alpha) comes out as 8-bit RGB; alpha is composed onto black.
    image.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    if (out.width <= 0 || out.height <= 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
