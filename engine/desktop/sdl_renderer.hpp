#pragma once
// The drawing back end over an SDL_Renderer: the window's (GPU or software) and the offscreen one
// draw through the same code, so a headless picture looks like the window's.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.hpp"
#include "linear_stretch.hpp"
#include "stretch_copy.hpp"
#include "stretched_copy.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Surface;

namespace engine {

class FontMetrics;
class TextPictures;
struct PixelTint;

class SdlRenderer final : public Renderer {
public:
    // Takes ownership of `renderer`. `target` is whatever the renderer draws into (the window, the
    // surface); it is kept alive until the renderer and every texture are gone, so the owner of the
    // window may drop its handle in any order. `targetFormat` is the SDL pixel format of what the
    // software renderer draws into (0 when a GPU draws): opaque sprites are kept in it, so that
    // drawing them is a plain copy.
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<void> target, uint32_t targetFormat = 0);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int outputWidth() const override;
    int outputHeight() const override;
    void registerSprite(int id, const Bitmap& image) override;
    bool keepsPixels() const override { return true; }
    void releaseSprite(int id) override;
    void beginFrame(Color clear) override;
    void setViewport(const RectF& viewport) override;
    void drawSprite(const SpriteDraw& d) override;
    void fillRect(const RectF& r, Color c) override;
    void drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) override;
    TextMetrics* textMetrics() override;
    bool capture(RgbImage& out) override;
    void present() override;
    void setBackdrop(int calls, uint64_t hash) override;
    void setChangedAreas(std::span<const RectF> areas) override;

    // How many text pictures were rasterised so far (a steady frame adds none).
    int64_t textRasterCount() const;
    // Bytes held by the scaled and tinted copies of sprites.
    size_t variantBytes() const { return m_variantBytes; }
    // Frames drawn only where they changed, so far.
    int64_t framesInParts() const { return m_framesInParts; }
    // Scaled and tinted copies made at their first use rather than their second running, for
    // pictures compared pixel for pixel: drawn without its copy, a sprite looks a shade unlike it,
    // and a frame drawn in parts keeps that look where the sprite then holds still.
    void makeCopiesAtOnce(bool on) { m_copiesAtOnce = on; }

private:
    static constexpr uint32_t kNoTint = 0xffffffffu;
    struct Sprite {
        // The pixels, kept only where a texture cannot be read back (a GPU renderer); the software
        // renderer's textures are surfaces in memory and are read from directly.
        Bitmap image;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;  // null when it could not be made
        // Mirrored copies (horizontal, vertical, both), made on first use: the software renderer
        // mirrors a picture by copying it into a new surface on every draw.
        SDL_Texture* mirrored[3] = {nullptr, nullptr, nullptr};
        bool opaque = false;  // every pixel fully covered: drawn without blending
    };
    // A copy of a sprite already scaled, mirrored and tinted as it is drawn: the software renderer
    // blends a picture of the output's size far faster than it scales or tints one (its tinting
    // blitter is the generic per-pixel one). Kept in a set-associative table of fixed size, so
    // looking one up never allocates.
    struct VariantKey {
        int sprite = -1;
        int w = 0, h = 0;
        int mirror = 0;
        uint32_t tint = kNoTint;  // RGBA at 6 bits a channel, or kNoTint
        bool operator==(const VariantKey&) const = default;
    };
    struct Variant {
        VariantKey key;
        SDL_Texture* texture = nullptr;  // null in a slot that only records a request
        uint64_t used = 0;
        uint64_t since = 0;  // the first of the frames running that asked for it
    };
    static constexpr size_t kVariantWays = 4;
    // The copies together stay under this many bytes; one not drawn for kVariantIdle frames goes.
    static constexpr size_t kVariantBudget = size_t(6) << 20;
    static constexpr uint64_t kVariantIdle = 120;
    static constexpr size_t kVariantSets = 256;
    // A leading opaque copy, held back until the frame shows whether such copies cover the game's
    // whole area (then the clear under them is skipped); also what stretchNow enlarges.
    struct LeadCopy {
        SDL_Texture* texture = nullptr;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        float x = 0, y = 0, w = 0, h = 0;
        uint8_t r = 255, g = 255, b = 255;
        bool stretched = false;  // enlarged by stretchNow, mirrored by `mirror`
        int mirror = 0;
    };
    static constexpr size_t kMaxLead = 8;


    SDL_Texture* makeTexture(const uint8_t* rgba, int w, int h, bool opaque);
    SDL_Texture* spriteTexture(Sprite& s, int flip = 0);
    // The sprite's pixels as RGBA rows; false when they cannot be had.
    bool readPixels(const Sprite& s, std::vector<uint8_t>& rgba);
    void trimScratch();  // gives large scratch buffers back once a copy is made
    // A copy scaled to w x h, mirrored and tinted; null until the same copy was asked for in this
    // frame or the last one (sizes and tints that change every frame never fill the table).
    SDL_Texture* variantTexture(Sprite& s, const VariantKey& key);
    void releaseVariants(int sprite);
    void dropVariant(Variant& v);
    // Frees copies not drawn lately, the least recently drawn first, until `need` more bytes fit
    // the budget; false when they still do not.
    bool makeRoomForVariant(size_t need);
    void copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, uint8_t r, uint8_t g, uint8_t b);
    // An opaque picture enlarged onto the output, or held back as a leading copy.
    void stretch(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, int mirror);
    // Enlarges the copies, side by side, row by row straight into the software renderer's target
    // once what is queued before is drawn; SDL scales one that is not in the target's layout.
    void stretchNow(const LeadCopy* copies, size_t count);
    SDL_Surface* targetSurface() const;  // what the software renderer draws into
    SDL_Rect targetClip(const SDL_Surface* out) const;  // the renderer's clip, within `out`
    // Calls blit(texture's pixels, target's pixels, clip) once what SDL has queued is drawn; false
    // when the target is not in `targetFormat`, either cannot be locked or blit says it drew nothing
    // (SDL draws it then).
    template <class Blit>
    bool blitIntoTarget(SDL_Texture* t, uint32_t targetFormat, Blit&& blit);
    // Blends a copy, scaled and tinted as SDL would, straight into the software renderer's target;
    // false when it is not one this can draw (SDL draws it then).
    // With `kept`, the scaled copy is made there and used again while the size and part hold.
    bool blendNow(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, const PixelTint& tint,
                  StretchedCopy* kept = nullptr);
    // Clears under the leading copies held back (not where they cover the game's area) and
    // draws them, over the whole frame or in each part of it.
    void flushLead();
    void drawLead();
    // stretchNow's own enlargement; false, having drawn nothing, when a copy is not in the target's
    // layout or cannot be locked.
    bool stretchIntoTarget(const LeadCopy* copies, size_t count);
    // Counts a drawing call against the backdrop; true when the call is to be skipped (the kept
    // backdrop stands for it).
    bool backdropCall();
    void drawSpriteNow(const SpriteDraw& d);
    bool enlargedInPlace(const Sprite& s, const SpriteDraw& d) const;
    void fillRectNow(const RectF& r, Color c);
    void drawTextNow(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style);
    void keepBackdrop();
    // The backdrop said for this frame was said, with the same hash, for the frame before.
    bool backdropSeenLastFrame() const;
    // Runs draw() once, or, in a frame drawn only where it changed, once for each of those parts
    // that `reach` meets, clipped to it.
    template <class Draw>
    void inParts(const RectF& reach, Draw&& draw);
    bool leadCoversViewport() const;
    void clearBars();
    void clearViewport();
    SDL_Rect viewportClip() const;  // the game's area in whole output pixels

    // Declared first so that it is destroyed last.
    std::shared_ptr<void> m_target;
    SDL_Renderer* m_renderer = nullptr;
    std::unordered_map<int, Sprite> m_sprites;
    std::vector<Variant> m_variants;  // kVariantSets x kVariantWays
    size_t m_variantBytes = 0;
    std::vector<uint8_t> m_scratch;   // pixels of the copy being made
    std::vector<uint8_t> m_scratch2;
    StretchScratch m_stretchScratch[kMaxLead];  // one for each leading copy enlarged with the others
    // The surface blendNow stretches a copy into, kept from one draw to the next.
    StretchedCopy m_scaled;
    LinearScratch m_linearScratch;
    LeadCopy m_lead[kMaxLead];
    size_t m_leadCount = 0;
    bool m_clearPending = false;
    // The dimmed backdrop: the picture of a frame's leading calls up to a translucent fill over
    // the game's area, kept once the same calls came in two frames running.
    int m_backdropCalls = 0;      // said for this frame
    uint64_t m_backdropHash = 0;
    int m_callIndex = 0;          // drawing calls so far in this frame
    bool m_backdropShown = false; // the kept picture stands for the leading calls of this frame
    SDL_Texture* m_backdrop = nullptr;
    uint64_t m_backdropKept = 0;  // hash of the kept picture
    int m_backdropW = 0, m_backdropH = 0, m_backdropX = 0, m_backdropY = 0;
    uint64_t m_backdropSeen = 0;  // hash said in the last frame, to keep on its second time
    uint64_t m_backdropSeenFrame = 0;
    uint64_t m_backdropUsedFrame = 0;  // last frame that showed or kept it
    uint32_t m_opaqueFormat = 0;
    bool m_software = false;
    std::unique_ptr<FontMetrics> m_fonts;
    std::unique_ptr<TextPictures> m_texts;  // its textures go before the renderer
    RectF m_viewport;
    bool m_haveViewport = false;
    // Only the changed areas are drawn when the output still holds the frame presented last, at
    // the same size and viewport (the software renderer draws into the window's own pixels).
    bool m_changedSaid = false;
    std::vector<RectF> m_changedAreas;
    bool m_partial = false;  // this frame draws only inside m_parts
    int64_t m_framesInParts = 0;
    bool m_copiesAtOnce = false;
    bool m_probing = false;  // inParts tries a call once before drawing it in each part
    bool m_repeatCall = false;  // inParts draws the same call again, in another part
    std::vector<SDL_Rect> m_parts;
    // Unites the parts that overlap until none do.
    static void uniteOverlapping(std::vector<SDL_Rect>& parts);
    bool m_presented = false;
    int m_presentedW = 0, m_presentedH = 0;
    RectF m_presentedViewport;
    Color m_clear{0, 0, 0, 1};
    bool m_drawnSinceBegin = false;
    uint64_t m_frame = 0;
};

}  // namespace engine
