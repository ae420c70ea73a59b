#pragma once
// PNG pictures in the browser, encoded by the browser itself (canvas.toBlob("image/png")).
#include <string>

#include "engine/render.hpp"

namespace engine {

// Starts encoding `image` as a PNG written to `path` in the page's file system, with a copy kept in
// the page's IndexedDB under the file's name so it outlives a reload. The encoding finishes after this
// returns: a share of `path` waits for it (window.pyxaloPngPending), and until then no older picture
// is left at `path`. False only when the picture cannot be handed to a canvas.
bool writeWebPng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace engine
