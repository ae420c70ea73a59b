#pragma once
// What the engine asks of a drawing back end. The engine turns the scene into calls on this
// interface once per drawn frame; coordinates are output pixels, origin top-left, y down.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/text_layout.hpp"

namespace engine {

// An RGBA bitmap (a sprite's pixels), 8 bits per channel, rows top to bottom, tightly packed.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A 24-bit RGB image, rows top to bottom, tightly packed.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float size = 48;         // the laid-out size of the font in output pixels
    float scale = 1;         // the element's own scale: drawn at size × scale (a panel growing in)
    Color color;
    TextAlign align = TextAlign::Center;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;  // output pixels, at scale 1
    bool clip = false;       // nothing of the text is drawn outside the box
};

struct SpriteDraw {
    int sprite = -1;         // id given to registerSprite
    float cx = 0, cy = 0;    // centre, output pixels
    float w = 0, h = 0;      // size, output pixels (negative never; use the flips)
    float angleDeg = 0;      // clockwise on screen
    Color tint;
    bool flipX = false, flipY = false;
    float fillX = 1;         // horizontal fill from the left, 0..1
};

// The output pixels a call can touch: a sprite turned stays inside the box around its turned
// rectangle; a text inside its block of lines as placed in its box (past the box when it does not
// fit), glyphs and outlines a little past their lines.
RectF spriteReach(const SpriteDraw& d);
RectF textReach(const TextLayout& layout, const RectF& box, const TextStyle& st);

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    // Hands the back end the pixels of a sprite; it may make a texture now or on first use.
    virtual void registerSprite(int id, const Bitmap& image) = 0;
    // True when registerSprite keeps what it needs of the pixels, so the caller may free its own.
    virtual bool keepsPixels() const { return false; }
    // The registered sprite will be drawn in tints that change from frame to frame (flashes, fading
    // rings): a back end that draws such tints from a prepared form makes it now, at load, rather than
    // at the first such draw in the middle of a match.
    virtual void prepareTints(int /*id*/) {}
    virtual void releaseSprite(int id) = 0;
    virtual void beginFrame(Color clear) = 0;
    // The game's 9:16 area inside the output (letterboxing).
    virtual void setViewport(const RectF& viewport) = 0;
    virtual void drawSprite(const SpriteDraw& d) = 0;
    virtual void fillRect(const RectF& r, Color c) = 0;
    // Draws a text laid out by layoutText (its lines are byte ranges of `utf8`): the lines centred
    // on the box as a block, each aligned in it, one kLineHeight × size apart.
    virtual void drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) = 0;
    // How the back end's font measures text and where its lines may break; null when it draws no
    // text of its own measure (texts then keep their size and break only at '\n').
    virtual TextMetrics* textMetrics() { return nullptr; }
    // Reads back what has been drawn so far in this frame (whole output).
    virtual bool capture(RgbImage& out) = 0;
    // Said before a frame's beginFrame: its first `calls` drawing calls (drawSprite, fillRect and
    // drawText), the last of them a translucent fill over the whole game's area (a dimmed
    // backdrop behind a panel), hash to `hash`. A back end may keep the picture they make and
    // show it again, without those calls, for as long as the hash stays the same. Only for the
    // next frame; none said, none assumed.
    virtual void setBackdrop(int calls, uint64_t hash) { (void)calls, (void)hash; }
    // Said before a frame's beginFrame: the frame differs from the one presented last only inside
    // `areas` (output pixels; they may overlap, and none means no pixel changed). A back end whose
    // output keeps the last frame may draw only there. Only for the next frame; none said, the
    // whole frame changed.
    virtual void setChangedAreas(std::span<const RectF> areas) { (void)areas; }
    virtual void present() = 0;
};

}  // namespace engine
