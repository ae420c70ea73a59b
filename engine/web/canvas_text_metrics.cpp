#include "canvas_text_metrics.hpp"

#include <emscripten.h>

#include <algorithm>
#include <memory>

#include "engine/host.hpp"
#include "engine/line_breaks.hpp"

namespace engine {

namespace {

// A canvas of its own for measuring: the drawing canvas's state (clip, transform, font) stays
// untouched, and measuring needs no canvas on the page.
EM_JS(void, pyx_text_init, (), {
    if (Module.pyxText) return;
    const c = document.createElement("canvas");
    c.width = 128;
    c.height = 128;
    const ctx = c.getContext("2d", {willReadFrequently: true});
    Module.pyxText = {
        ctx: ctx,
        current: "",
        widths: new Map(),
        glyphs: new Map(),
        none: {},
        // The phone's own sans-serif face; titles and counters (the outlined texts) in bold.
        font: function(bold, size) { return (bold ? "bold " : "") + size + "px sans-serif"; },
        use: function(font) {
            if (this.current !== font) {
                this.ctx.font = font;
                this.current = font;
            }
        },
        width: function(text, bold, size) {
            const font = this.font(bold, size);
            const key = font + "|" + text;
            let w = this.widths.get(key);
            if (w !== undefined) return w;
            this.use(font);
            w = this.ctx.measureText(text).width;
            if (this.widths.size > 4096) this.widths.clear();
            this.widths.set(key, w);
            return w;
        },
        // A signature of the pixels of one character as drawn: a character no font has comes out as
        // the same "no glyph" box as a code point that no font can have.
        picture: function(ch, bold) {
            const ctx = this.ctx;
            this.use(this.font(bold, 64));
            ctx.clearRect(0, 0, 128, 128);
            ctx.fillStyle = "#fff";
            ctx.textBaseline = "alphabetic";
            ctx.textAlign = "left";
            ctx.fillText(ch, 16, 88);
            const data = ctx.getImageData(0, 0, 128, 128).data;
            let h = 2166136261;
            for (let i = 3; i < data.length; i += 4) h = Math.imul(h ^ data[i], 16777619);
            return h + ":" + ctx.measureText(ch).width;
        },
        drawn: function(ch, bold) {
            const key = (bold ? "b" : "r") + ch;
            let ok = this.glyphs.get(key);
            if (ok !== undefined) return ok;
            // A code point of the last private use plane, which no font of a phone has.
            const face = bold ? "bold" : "regular";
            if (!this.none[face]) this.none[face] = this.picture(String.fromCodePoint(0x10FFFD), bold);
            ok = this.picture(ch, bold) !== this.none[face];
            this.glyphs.set(key, ok);
            return ok;
        }
    };
});

EM_JS(double, pyx_text_width, (const char* utf8, int length, double size, int bold),
      { return Module.pyxText.width(UTF8ToString(utf8, length), bold !== 0, size); });

// Writes up to `capacity` code points of `utf8` that the browser cannot draw; returns their count.
EM_JS(int, pyx_text_missing, (const char* utf8, int length, int bold, uint32_t* out, int capacity), {
    const T = Module.pyxText;
    let n = 0;
    for (const ch of UTF8ToString(utf8, length)) {
        const c = ch.codePointAt(0);
        // Spaces, controls and the invisible joiners and selectors draw nothing by design.
        if (c <= 0x20 || c === 0xA0 || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) ||
            (c >= 0xFE00 && c <= 0xFE0F) || c === 0xFEFF || c === 0x3000)
            continue;
        if (T.drawn(ch, bold !== 0)) continue;
        if (n < capacity) HEAPU32[(out >> 2) + n] = c;
        n++;
    }
    return Math.min(n, capacity);
});

}  // namespace

void installCanvasFonts() { pyx_text_init(); }

CanvasTextMetrics::CanvasTextMetrics() { installCanvasFonts(); }

float CanvasTextMetrics::width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty() || size <= 0) return 0;
    return float(pyx_text_width(utf8.data(), int(utf8.size()), size, bold ? 1 : 0));
}

void CanvasTextMetrics::breaks(std::string_view utf8, std::vector<uint32_t>& out) { ruleLineBreaks(utf8, out); }

void CanvasTextMetrics::missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) {
    if (utf8.empty()) return;
    uint32_t found[64];
    const int n = pyx_text_missing(utf8.data(), int(utf8.size()), bold ? 1 : 0, found, 64);
    for (int i = 0; i < n; ++i)
        if (std::find(out.begin(), out.end(), char32_t(found[i])) == out.end()) out.push_back(char32_t(found[i]));
}

// The layout check's font, as the page draws.
std::unique_ptr<TextMetrics> createTextMetrics() { return std::make_unique<CanvasTextMetrics>(); }

}  // namespace engine
