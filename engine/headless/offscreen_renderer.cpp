/*
 * Creates a 32-bit surface, attaches a software renderer to it and hands both to an SdlRenderer.
 */
#include "offscreen_renderer.hpp"

#include <SDL.h>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "sdl_renderer.hpp"

namespace engine {

std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::warn(fmt::format("no offscreen picture {}x{}: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    // The surface is owned from here on, so the early return below frees it. SDL's software
    // renderer does not own its surface, which therefore has to outlive it.
    std::shared_ptr<void> target(surface, [](void* s) { SDL_FreeSurface(static_cast<SDL_Surface*>(s)); });
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::warn(fmt::format("no offscreen renderer: {}", SDL_GetError()));
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, std::move(target));
}

}  // namespace engine
