#pragma once
// The pictures of laid-out texts on an SDL_Renderer: each text is rasterised once at a few sizes,
// as one texture holding all its lines, and drawn scaled from then on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontMetrics;

class TextPictures final {
public:
    TextPictures(SDL_Renderer* renderer, FontMetrics& fonts);
    ~TextPictures();
    TextPictures(const TextPictures&) = delete;
    TextPictures& operator=(const TextPictures&) = delete;

    // False when nothing was drawn (no font, an empty text, fully transparent).
    bool draw(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style);
    // How many pictures were rasterised so far (a steady frame adds none).
    int64_t rasterCount() const { return m_rasters; }

private:
    struct Picture {
        uint64_t hash = 0;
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
    };

    Picture* find(std::string_view utf8, const TextLayout& layout, int pixelSize, const TextStyle& style);
    void rasterise(Picture& p);

    SDL_Renderer* m_renderer;
    FontMetrics& m_fonts;
    std::vector<Picture> m_pictures;
    std::string m_line;  // one line, NUL-terminated for SDL_ttf
    uint64_t m_useCounter = 0;
    int64_t m_rasters = 0;
};

}  // namespace engine
