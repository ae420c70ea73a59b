#pragma once

#include <cstdint>
#include <vector>

#include "pixel_rows.hpp"

namespace engine {

// Space that stretchCopy reuses from one call to the next.
struct StretchScratch {
    std::vector<int> columns;     // the source column of each output column
    std::vector<int> firsts;      // for each four output columns, the first source column they read
    std::vector<uint8_t> shuffles;  // and which bytes from there, 16 a four
};

enum StretchMirror : int { kStretchMirrorX = 1, kStretchMirrorY = 2 };

// Copies `from` (a part of `src`) onto `to` (a part of `dst`, which may reach past it) scaled to
// fit, each output pixel taking the source pixel under its centre, and writes only inside `clip`.
// `mirror` flips the picture within `to`. Both buffers have the same 32-bit layout; the pixels
// are copied as they are. A row that samples the same source row as the one above is a plain copy
// of it, so an enlargement reads each source row once.
void stretchCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, const PixelBox& to,
                 const PixelBox& clip, int mirror, StretchScratch& scratch);

}  // namespace engine
