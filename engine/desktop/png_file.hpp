#pragma once
// Screenshots on disk.
#include <optional>
#include <string>

#include "engine/render.hpp"

namespace engine {

// Writes `image` as a PNG. The picture goes to "<path>.tmp" first and replaces `path` only once it
// is complete, so a failed write never leaves a broken picture behind. False with `error` set on
// failure; nothing is left at "<path>.tmp" then.
bool savePng(const RgbImage& image, const std::string& path, std::string& error);

// Reads any picture SDL_image knows, as 24-bit RGB; empty when it cannot be read.
std::optional<RgbImage> loadPng(const std::string& path);

}  // namespace engine
