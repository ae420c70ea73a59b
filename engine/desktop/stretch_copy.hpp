#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel_rows.hpp"

namespace engine {

// Output columns taken in groups of one width, each group one load and one shuffle.
struct ShuffleGroups {
    std::vector<int> firsts;     // for each group, the first source column it reads
    std::vector<uint8_t> picks;  // and which pixels from there, as the group's shuffle takes them
};

// Space that stretchCopy reuses from one call to the next.
struct StretchScratch {
    std::vector<int> columns;  // the source column of each output column
    ShuffleGroups eights, fours;
};

enum StretchMirror : int { kStretchMirrorX = 1, kStretchMirrorY = 2 };

// Copies `from` (a part of `src`) onto `to` (a part of `dst`, which may reach past it) scaled to
// fit, each output pixel taking the source pixel under its centre, and writes only inside `clip`.
// `mirror` flips the picture within `to`. Both buffers have the same 32-bit layout; the pixels
// are copied as they are. A row that samples the same source row as the one above is a plain copy
// of it, so an enlargement reads each source row once.
void stretchCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, const PixelBox& to,
                 const PixelBox& clip, int mirror, StretchScratch& scratch);

// One picture for stretchRows: `from` (a part of `src`) onto `to`, mirrored by `mirror`.
struct StretchJob {
    PixelRows src;
    PixelBox from, to;
    int mirror = 0;
};

// The pictures as stretchCopy draws them one after another, but row by row where none covers
// another: each output row takes every picture's part before the next row is begun. Side by side
// (a background's tiles), a row is then written at once rather than a narrow strip of it coming
// back long after, out of the cache by then. `scratch` holds one StretchScratch a picture.
void stretchRows(const StretchJob* jobs, size_t count, const PixelRows& dst, const PixelBox& clip, StretchScratch* scratch);

}  // namespace engine
