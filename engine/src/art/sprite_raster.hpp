#pragma once
// Turns a sprite description (JSON) into RGBA pixels once at load, so that no binary art ships.
//
// Output: engine::Bitmap, rows top to bottom, STRAIGHT (non-premultiplied) alpha. Edges are
// anti-aliased from signed distances: every part of a sprite is a distance function in pixels, and a
// pixel's coverage is clamp(0.5 - distance, 0, 1).
//
// Description format (an object):
//   "w", "h"        required, whole pixels 1..1024.
//   "shape"         required, the name of a registered shape.
//   "ppu", "comment", "tinted"  ignored here (the loader reads "ppu" for the world size, and "tinted",
//                   true for a sprite drawn in changing tints in play, for the back ends).
//   Common style keys, read by every shape (each shape has its own defaults):
//   "fill", "fill2"       colours: "#rgb", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
//                         fill2 is the second colour of a gradient / second half / accent.
//   "outline", "outlineWidth"   outline colour and width in pixels (0 = none).
//   "glow", "glowRadius"        halo colour and its reach in pixels behind the shape.
//   "rotate"              degrees, clockwise, about the centre.
//   Shapes fit the canvas less a margin for outline and glow, so w/h alone set their size.
//
//   The engine's shapes (a game registers its own beside them, engine::ShapeRegistry):
//   circle, ellipse   "shade" (ball shading + glint), "soft" 0..1 (radial fade for particles);
//                     fill is the centre colour, fill2 the edge.
//   ring              "thickness" (fraction of the radius), "soft" 0..1.
//   rect, roundrect, bar  "radius" corner px (bar: fully round ends), "gloss"; fill top, fill2 bottom.
//   star              "points", "inner" (ratio), "jitter" 0..1 with "seed" (bursts, flashes),
//                     "shade" (glint); fill at the tips, fill2 at the centre.
//   triangle, arrow   "dir": up, down, left, right.
//   shockwave         soft ring: "thickness".
//   streak            soft tapered trail, head on the right.
//   gradient          background: fill top, fill2 bottom, "grid" + "gridSize", "cells" +
//                     "cellCount", "vignette", "seed".
// Unknown keys are errors, so a typo never silently falls back to a default.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.hpp"

namespace engine {
class ShapeRegistry;
}

namespace engine::art {

// Returns the pixels, or nullopt with `error` naming the offending key. The "shape" is looked up in
// `shapes`.
std::optional<Bitmap> rasterizeSprite(const nlohmann::json& desc, const ShapeRegistry& shapes, std::string& error);

}  // namespace engine::art
