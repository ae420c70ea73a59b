#include "offscreen_renderer.hpp"

#include <SDL.h>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "sdl_renderer.hpp"

namespace engine {

std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // The layout of an X11 window's surface (no alpha), so that a headless picture and a benchmark
    // take the blitters a window takes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!surface) {
        Log::warn(fmt::format("no offscreen picture {}x{}: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    std::shared_ptr<void> target(surface, [](void* s) { SDL_FreeSurface(static_cast<SDL_Surface*>(s)); });
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::warn(fmt::format("no offscreen renderer: {}", SDL_GetError()));
        return nullptr;
    }
    const Uint32 format = surface->format->format;
    return std::make_unique<SdlRenderer>(renderer, std::move(target), format);
}

}  // namespace engine
