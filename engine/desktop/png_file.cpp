#include "png_file.hpp"

#include <SDL.h>
#include <SDL_image.h>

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

// An SDL stream that appends to a byte vector, so the encoder never touches the disk.
SDL_RWops* memoryWriter(std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return Sint64(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("the PNG stream cannot seek"); };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* from = static_cast<const uint8_t*>(p);
        bytes->insert(bytes->end(), from, from + size * n);
        return n;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

// Encodes the pixels a surface borrows (and frees the surface).
bool encodePng(SDL_Surface* surface, std::vector<uint8_t>& out, std::string& why) {
    SDL_RWops* rw = surface ? memoryWriter(out) : nullptr;
    const bool ok = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
    if (!ok) why = SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    return ok;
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
// Writes an encoded surface through a temporary file renamed into place.
bool savePngSurface(SDL_Surface* surface, const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!encodePng(surface, bytes, why)) {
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
    // SDL only reads the pixels through this surface; the cast does not let it write them.
    return savePngSurface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgb.data()), image.width,
                                                             image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24),
                          path, error);
}

bool savePng(const Bitmap& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        error = fmt::format("no picture to write to {}", path);
        return false;
    }
    return savePngSurface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                             image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32),
                          path, error);
}

std::optional<RgbImage> loadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return std::nullopt;
    RgbImage out;
    out.width = rgb->w;
    out.height = rgb->h;
    out.rgb.resize(size_t(rgb->w) * size_t(rgb->h) * 3);
    SDL_LockSurface(rgb);
    const auto* src = static_cast<const uint8_t*>(rgb->pixels);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(out.rgb.data() + size_t(y) * size_t(rgb->w) * 3, src + size_t(y) * size_t(rgb->pitch),
                    size_t(rgb->w) * 3);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return out;
}

}  // namespace engine
