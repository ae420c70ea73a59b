#pragma once
// PNG encoding of a 24-bit RGB picture for the browser build, which has no image library: the pixels
// go into zlib "stored" blocks (no compression), which every PNG reader takes. A screenshot is written
// once per share, so size matters less than carrying no library for it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render.hpp"

namespace engine {

// The PNG file (colour type 2, 8 bits per channel); empty when the image is empty or inconsistent.
std::vector<uint8_t> encodePngRgb(const RgbImage& image);

// Writes the PNG to `path` in the page's file system (a temporary name, then renamed) and keeps a copy
// in the page's IndexedDB under the file's name, so it outlives a reload.
bool writeWebPng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace engine
