#pragma once

#include <cstdint>

#include "pixel_rows.hpp"

namespace engine {

// A colour and an alpha that multiply a picture's own as it is drawn; 255 each leaves it as it is.
struct PixelTint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool none() const { return (r & g & b & a) == 255; }
};

// Blends `from` (a part of `src`, ARGB8888 words, not premultiplied) one to one over `dst` with its
// top left at (x, y), only inside `clip`. Each pixel comes out as SDL's own alpha blitter makes it:
// an alpha of 0 leaves the output, 255 copies the source, and otherwise every channel is
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha byte blended with a source weight of 255. Four
// pixels at a time where the processor has SSE2, eight where it has AVX2.
// With a tint, as SDL's generic blitter modulates and blends: every source channel becomes
// c * m / 255, the colour then c * a / 255, and the output s + (255 - a) * d / 255, each division
// rounding down; the alpha byte comes out 0.
void blendCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, int x, int y, const PixelBox& clip,
               const PixelTint& tint = {});

}  // namespace engine
