/*
 * Converts between the engine's tightly packed RGB pixels and picture files through SDL surfaces.
 * Saving checks the pixel buffer, wraps it in a surface, writes a temporary file and renames it
 * over the target. Loading decodes the file, converts it to 24-bit RGB and copies it row by row.
 */
#include "png_file.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {
// Removes a half-written picture; a folder of that name is not ours to remove.
void removeTemp(const std::string& temp) {
    std::error_code ec;
    if (!std::filesystem::is_directory(temp, ec)) std::filesystem::remove(temp, ec);
}
}  // namespace

bool savePng(const RgbImage& image, const std::string& path, std::string& error) {
    // A 2 by 2 picture needs 12 bytes; a shorter buffer would be read past its end. Widening to
    // size_t before multiplying avoids int overflow.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() < size_t(image.width) * size_t(image.height) * 3) {
        error = fmt::format("no picture to write to {}", path);
        return false;
    }
    // SDL only reads the pixels through this surface; the cast does not let it write them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgb.data()), image.width, image.height, 24, image.width * 3,
        SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = fmt::format("cannot write {}: {}", path, SDL_GetError());
        return false;
    }
    // The temporary file sits in the same folder, so the rename need not cross file systems.
    const std::string temp = path + ".tmp";
    const int rc = IMG_SavePNG(surface, temp.c_str());
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (rc != 0) {
        error = fmt::format("cannot write {}: {}", path, IMG_GetError());
        removeTemp(temp);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = fmt::format("cannot write {}: {}", path, ec.message());
        removeTemp(temp);
        return false;
    }
    return true;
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
    // Surface rows can be padded: at width 5 a row holds 15 bytes but the pitch may be 16. Copying
    // row by row drops the padding, which RgbImage does not have.
    const auto* src = static_cast<const uint8_t*>(rgb->pixels);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(out.rgb.data() + size_t(y) * size_t(rgb->w) * 3, src + size_t(y) * size_t(rgb->pitch),
                    size_t(rgb->w) * 3);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return out;
}

}  // namespace engine
