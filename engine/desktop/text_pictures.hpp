#pragma once
// The pictures of laid-out texts on an SDL_Renderer: each text is rasterised once at a few sizes,
// as one texture holding all its lines, and placed scaled from then on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_rect.h>

#include "engine/render.hpp"
#include "stretched_copy.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontMetrics;

// Where a text's picture goes: the part of its texture, the output rectangle and the alpha to
// blend it with, and the picture's stretched copy for whoever blends it.
struct TextCopy {
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    uint8_t alpha = 255;
    StretchedCopy* stretched = nullptr;
};

class TextPictures final {
public:
    // `streaming`: the textures can be locked (the software renderer's, whose pixels the caller
    // blends itself); a GPU renderer's would keep a second copy of each.
    TextPictures(SDL_Renderer* renderer, FontMetrics& fonts, bool streaming);
    ~TextPictures();
    TextPictures(const TextPictures&) = delete;
    TextPictures& operator=(const TextPictures&) = delete;

    // The copy that draws the text, rasterised first if need be; false when there is nothing to draw
    // (no font, an empty text, fully transparent, clipped away).
    bool place(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style, TextCopy& out);
    // How many pictures were rasterised so far (a steady frame adds none).
    int64_t rasterCount() const { return m_rasters; }

private:
    struct Picture {
        std::string text;
        std::vector<uint32_t> breaks;  // begin and end of each line
        int pixelSize = 0;
        uint32_t color = 0;         // RGB; alpha is applied when drawn
        uint32_t outlineColor = 0;  // RGB
        int outline = 0;            // pixels; 0 for none
        TextAlign align = TextAlign::Center;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // of the texture
        float blockWidth = 0;       // the widest line's letters, pixels
        float top = 0;              // where the first line's box starts in the texture, pixels
        uint64_t lastUsed = 0;
        // A text drawn a few percent off its raster's size is stretched once, not in every frame.
        StretchedCopy stretched;
    };

    Picture* find(std::string_view utf8, const TextLayout& layout, int pixelSize, const TextStyle& style);
    void rasterise(Picture& p);

    SDL_Renderer* m_renderer;
    FontMetrics& m_fonts;
    bool m_streaming;
    std::vector<Picture> m_pictures;
    std::vector<uint64_t> m_hashes;  // each picture's, looked through before the pictures themselves
    std::string m_line;  // one line, NUL-terminated for SDL_ttf
    uint64_t m_useCounter = 0;
    int64_t m_rasters = 0;
};

}  // namespace engine
