#pragma once

#include "pixel_rows.hpp"

namespace engine {

// Blends `from` (a part of `src`, ARGB8888 words, not premultiplied) one to one over `dst` with its
// top left at (x, y), only inside `clip`. Each pixel comes out as SDL's own alpha blitter makes it:
// an alpha of 0 leaves the output, 255 copies the source, and otherwise every channel is
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha byte blended with a source weight of 255. Four
// pixels at a time where the processor has SSE2.
void blendCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, int x, int y, const PixelBox& clip);

}  // namespace engine
