#pragma once
// A picture stretched to the size it is drawn at, in a surface of its own, so that a picture drawn
// at the same size again is blended without stretching it again.
#include <memory>

#include <SDL_rect.h>
#include <SDL_surface.h>

namespace engine {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

struct StretchedCopy {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;  // at least w x h; the copy is its top left
    SDL_Rect from{};     // the part of the picture it holds
    int w = 0, h = 0;    // the size it was stretched to; 0 when it holds nothing
};

}  // namespace engine
