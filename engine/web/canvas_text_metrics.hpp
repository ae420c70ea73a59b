#pragma once
// The browser's text as the layout sees it: widths from the canvas's measureText in the phone's own
// fonts, the face and size the canvas renderer draws with; line breaks by the built-in rules (the
// browser has no line breaker to ask); missing glyphs as the characters the browser draws as its
// "no glyph" box.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text_layout.hpp"

namespace engine {

class CanvasTextMetrics final : public TextMetrics {
public:
    CanvasTextMetrics();
    float width(std::string_view utf8, float size, bool bold) override;
    void breaks(std::string_view utf8, std::vector<uint32_t>& out) override;
    void missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) override;
};

// Sets up the page's text measuring (Module.pyxText, whose face the canvas renderer draws with);
// once per page, later calls do nothing.
void installCanvasFonts();

}  // namespace engine
