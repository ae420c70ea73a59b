#pragma once
// Turns a sprite description (JSON) into RGBA pixels once at load, so that no binary art ships.
//
// Output: engine::Bitmap, rows top to bottom, STRAIGHT (non-premultiplied) alpha. Edges are
// anti-aliased from signed distances: every part of a sprite is a distance function in pixels, and a
// pixel's coverage is clamp(0.5 - distance, 0, 1).
//
// Description format (an object):
//   "w", "h"        required, whole pixels 1..1024.
//   "shape"         required, one of the shapes below.
//   "ppu", "comment"  ignored here (the loader reads "ppu" for the world size).
//   Common style keys, read by every shape (each shape has its own defaults):
//   "fill", "fill2"       colours: "#rgb", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
//                         fill2 is the second colour of a gradient / second half / accent.
//   "outline", "outlineWidth"   outline colour and width in pixels (0 = none).
//   "glow", "glowRadius"        halo colour and its reach in pixels behind the shape.
//   "rotate"              degrees, clockwise, about the centre.
//   Shapes fit the canvas less a margin for outline and glow, so w/h alone set their size.
//
//   circle, ellipse   "shade" (ball shading + glint), "soft" 0..1 (radial fade for particles);
//                     fill is the centre colour, fill2 the edge.
//   ring              "thickness" (fraction of the radius), "soft" 0..1.
//   rect, roundrect, bar  "radius" corner px (bar: fully round ends), "gloss"; fill top, fill2 bottom.
//   pill              two-colour capsule; "vertical" (default: the longer side), "highlight".
//   star              "points", "inner" (ratio), "jitter" 0..1 with "seed" (bursts, flashes),
//                     "shade" (glint); fill at the tips, fill2 at the centre.
//   triangle, arrow   "dir": up, down, left, right.
//   virus             "spikes", "spikeLength", "knobSize", "spikeColor", "knob", "blotch",
//                     "blotches", "eyes", "crown", "seed".
//   bacteria          rod with trailing flagella: "flagella", "flagellaColor", "cilia", "spots",
//                     "eyes", "dead"; fill2 is the membrane.
//   mite              round body, 8 legs, small head: "legColor", "pattern", "eyes", "dead".
//   splat             a dead enemy's burst: "points", "seed".
//   coin              "mark": star, ring, none.      medal: "ribbon", "ribbon2", "mark".
//   shield            translucent bubble with rim and highlight.
//   bomb              body, fuse and spark: "fuse", "spark".
//   shockwave         soft ring: "thickness".
//   crown, trophy     fill metal, fill2 shadow, "jewel".
//   heart, lightning, atom, icon   glyphs; "bg" (+ "bgOutline") adds a shaded disc behind; icon takes "glyph":
//                     pause, play, home, retry, share, sound_on, sound_off, music_on, music_off,
//                     left, right, close, gift.
//   hand              touch hint pointer: "ripple"; fill2 is the cuff.
//   character         bust: "skin", "body", "body2", "hat" (none, tophat, hood, horns, crown),
//                     "hatColor", "hat2", "eyes" (round, glow, angry), "eyeColor",
//                     "mouth" (smile, grin, frown, none), "beard", "moustache", "hair",
//                     "monocle", "outfit" (plain, bowtie, armour, cloak).
//   gradient          background: fill top, fill2 bottom, "grid" + "gridSize", "cells" +
//                     "cellCount", "vignette", "seed".
//   membrane          floor/ceiling band: "edge" (top, bottom: the side facing the playfield), "bumps".
//   streak            soft tapered trail, head on the right.
//   sword             blade (tip up), fill2 guard, "grip", "hilt".
//   bolt              energy bolt: fill glow colour, fill2 core.
//   drone             small germ drone with one eye.
//   rosette           scalloped badge with ribbon tails.
//   tag               price tag with a hole.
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
