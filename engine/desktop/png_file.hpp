#pragma once
// Screenshots on disk.
#include <optional>
#include <string>

#include "engine/render.hpp"

namespace engine {

// Writes `image` as a PNG. The picture goes to "<path>.tmp" first and replaces `path` only once it
// is complete and on the disk, so a failed write (a full disk) never leaves a broken picture behind
// and keeps the one there. Only a plain file at `path` or "<path>.tmp" is ever replaced: a FIFO, a
// device, a folder or a symbolic link there makes the write fail. False with `error` (naming `path`)
// set on failure; nothing of ours is left at "<path>.tmp" then.
bool savePng(const RgbImage& image, const std::string& path, std::string& error);
// The same for a picture with transparency (straight alpha).
bool savePng(const Bitmap& image, const std::string& path, std::string& error);

// Reads a PNG as 24-bit RGB (alpha composed onto black); empty when it cannot be read.
std::optional<RgbImage> loadPng(const std::string& path);

}  // namespace engine
