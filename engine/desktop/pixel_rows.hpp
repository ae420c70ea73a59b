#pragma once

#include <cstdint>

namespace engine {

// A rectangle of whole pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Rows of 32-bit pixels, `pitch` bytes apart.
struct PixelRows {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(pixels + int64_t(y) * pitch); }
};

}  // namespace engine
