#pragma once

#include <cstdint>
#include <vector>

#include "pixel_rows.hpp"

namespace engine {

// Space that linearStretch reuses from one call to the next.
struct LinearScratch {
    std::vector<int> columns;          // the left source pixel of each output column
    std::vector<uint32_t> weights;     // and the weights of it and its right neighbour, 16 bits each
    std::vector<uint64_t> blended;     // a row of the source blended with the next, 16 bits a channel
};

// Stretches `from` (a part of `src`) onto the top left `w` x `h` of `dst` with a linear filter,
// pixel for pixel as SDL_SoftStretchLinear does on x86 (SDL's SSE2 arithmetic: the two rows
// weighted in 128ths, then the two columns, rounded down once at the end). Each row of
// the source is blended with the next once for a whole output row, and the output is made four
// pixels at a time. Returns false where it has no such arithmetic (no SSE2) or a size is past
// SDL's own limit, and the caller stretches with SDL.
bool linearStretch(const PixelRows& src, const PixelBox& from, const PixelRows& dst, int w, int h, LinearScratch& scratch);

}  // namespace engine
