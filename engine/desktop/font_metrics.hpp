#pragma once
// The text font of the desktop and headless back ends, as the layout sees it: widths from SDL_ttf,
// lines broken by the engine's rules (words; between CJK characters as their rules allow), which
// break every text of the game where ICU's line breaker does.
//
// Each font file is opened once, as one face whose size and outline are set before each use: the
// CJK collections are about 20 MB each, and opening one costs milliseconds and megabytes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_layout.hpp"

struct _TTF_Font;

namespace engine {

class FontMetrics final : public TextMetrics {
public:
    FontMetrics();
    ~FontMetrics() override;
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    float width(std::string_view utf8, float size, bool bold) override;
    void breaks(std::string_view utf8, std::vector<uint32_t>& out) override;
    void missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) override;

    // The face at a pixel size and outline (pixels), set up for this use; null when there is no font
    // (said once in the log). Valid until the next call.
    _TTF_Font* face(bool bold, int pixelSize, int outline);
    // False once the font could not be opened: no text for the rest of the run.
    bool available();

private:
    struct Face {
        _TTF_Font* font = nullptr;
        int pixelSize = 0;
        int outline = 0;
        bool tried = false;
    };

    bool m_ttfReady = false;
    Face m_faces[2];  // regular, bold
    std::string m_buffer;  // a NUL-terminated copy for SDL_ttf
};

}  // namespace engine
