#pragma once
// Drawing into memory for headless runs and screenshots: the same back end as the window, on
// SDL's software renderer over a surface, with no window and no video driver.
#include <memory>

#include "engine/render.hpp"

namespace engine {

// Null when the surface or the renderer cannot be made (out of memory, size not positive).
std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height);

}  // namespace engine
