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

namespace engine {

class FontMetrics;
class TextPictures;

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
    void drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) override;
    TextMetrics* textMetrics() override;
    bool capture(RgbImage& out) override;
    void present() override;

    // How many text pictures were rasterised so far (a steady frame adds none).
    int64_t textRasterCount() const;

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
    SDL_Texture* spriteTexture(Sprite& s, int flip = 0);
    SDL_Texture* scaledTexture(Sprite& s, int mirror, int w, int h);
    void clearViewport();

    // Declared first so that it is destroyed last.
    std::shared_ptr<void> m_target;
    SDL_Renderer* m_renderer = nullptr;
    std::unordered_map<int, Sprite> m_sprites;
    std::unique_ptr<FontMetrics> m_fonts;
    std::unique_ptr<TextPictures> m_texts;  // its textures go before the renderer
    RectF m_viewport;
    bool m_haveViewport = false;
    Color m_clear{0, 0, 0, 1};
    bool m_drawnSinceBegin = false;
    uint64_t m_frame = 0;
};

}  // namespace engine
