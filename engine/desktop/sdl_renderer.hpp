#pragma once
// The drawing back end over an SDL_Renderer: the window's (GPU or software) and the offscreen one
// draw through the same code, so a headless picture looks like the window's.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class SdlRenderer final : public Renderer {
public:
    // Takes ownership of `renderer`. `target` is whatever the renderer draws into (the window, the
    // surface); it is kept alive until the renderer and every texture are gone, so the owner of the
    // window may drop its handle in any order.
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<void> target);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int outputWidth() const override;
    int outputHeight() const override;
    void registerSprite(int id, const Bitmap& image) override;
    void releaseSprite(int id) override;
    void beginFrame(Color clear) override;
    void setViewport(const RectF& viewport) override;
    void drawSprite(const SpriteDraw& d) override;
    void fillRect(const RectF& r, Color c) override;
    void drawText(std::string_view utf8, const RectF& box, const TextStyle& style) override;
    bool capture(RgbImage& out) override;
    void present() override;

    // The code points of `utf8` that the text font (regular and bold) cannot draw; empty when the
    // font is missing nothing. Opens the font itself, so no renderer is needed.
    static std::vector<char32_t> missingGlyphs(std::string_view utf8);

    // How many text pictures were rasterised so far (a steady frame adds none).
    int64_t textRasterCount() const { return m_textRasters; }

private:
    struct Sprite {
        Bitmap image;
        SDL_Texture* texture = nullptr;  // made on first draw; may be null
        // Mirrored copies (horizontal, vertical, both), made on first use: the software renderer
        // mirrors a picture by copying it into a new surface on every draw.
        SDL_Texture* mirrored[3] = {nullptr, nullptr, nullptr};
        bool opaque = false;  // every pixel fully covered: drawn without blending
        // Copies already scaled to a size the sprite is drawn at, most recently used first: the
        // software renderer blends a picture of the output's size far faster than it scales one.
        struct Scaled {
            int w = 0, h = 0, mirror = 0;
            SDL_Texture* texture = nullptr;
            uint64_t used = 0;
        };
        Scaled scaled[4];
        // A size asked for in one frame is scaled ahead only if the next frame asks for it again,
        // so sizes that change every frame (a growing wave, particles) never fill the cache.
        int wantW = 0, wantH = 0, wantMirror = 0;
        uint64_t wantFrame = 0;
    };
    struct FontKey {
        int pixelSize = 0;
        int outline = 0;
        bool bold = false;
        bool operator==(const FontKey&) const = default;
    };
    struct FontEntry {
        FontKey key;
        _TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    struct TextEntry {
        uint64_t hash = 0;
        std::string text;
        int pixelSize = 0;
        uint32_t color = 0;         // RGB; alpha is applied when drawn
        uint32_t outlineColor = 0;  // RGB
        int outline = 0;            // pixels; 0 for none
        int wrapWidth = 0;          // the box width in font pixels; 0 for no box
        int naturalWidth = 0;       // the width of the text on one line, font pixels
        bool wrapped = false;
        TextAlign align = TextAlign::Center;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    SDL_Texture* spriteTexture(Sprite& s, int flip = 0);
    SDL_Texture* scaledTexture(Sprite& s, int mirror, int w, int h);
    _TTF_Font* font(const FontKey& key);
    TextEntry* text(std::string_view utf8, int pixelSize, const TextStyle& style, int wrapWidth);
    void rasterise(TextEntry& e);
    void clearViewport();

    // Declared first so that it is destroyed last.
    std::shared_ptr<void> m_target;
    SDL_Renderer* m_renderer = nullptr;
    std::unordered_map<int, Sprite> m_sprites;
    std::vector<FontEntry> m_fonts;
    std::vector<TextEntry> m_texts;
    RectF m_viewport;
    bool m_haveViewport = false;
    Color m_clear{0, 0, 0, 1};
    bool m_drawnSinceBegin = false;
    uint64_t m_useCounter = 0;
    uint64_t m_frame = 0;
    int64_t m_textRasters = 0;
    bool m_ttfReady = false;
    bool m_fontMissing = false;  // tried once and failed: no text for the rest of the run
};

}  // namespace engine
