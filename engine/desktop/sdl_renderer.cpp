#include "sdl_renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "utf8.hpp"

namespace engine {

namespace {

// One face covers Latin, Cyrillic, Japanese, Korean and Chinese; index 0 of the collection is the
// Japanese-first face, which still carries the Hangul and the Chinese forms the game's texts use.
constexpr const char* kFontRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kFontBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr int kFontIndex = 0;
constexpr size_t kMaxFonts = 8;
// Enough for every label of the busiest screen with room to spare; a steady screen never evicts.
constexpr size_t kMaxTexts = 96;

Uint8 channel(float v) { return Uint8(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

uint32_t rgbKey(Color c) {
    return uint32_t(channel(c.r)) << 16 | uint32_t(channel(c.g)) << 8 | uint32_t(channel(c.b));
}

SDL_Color sdlColor(uint32_t rgb) {
    return SDL_Color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
}

// Text is rasterised at a few sizes only and scaled by at most 3 % when drawn, so a window being
// resized or a label that grows and shrinks does not open a font for every pixel size.
int fontBucket(float size) {
    const double s = std::max(1.0, double(size));
    if (s <= 24) return int(std::lround(s));
    const double step = std::log(1.06);
    return int(std::lround(24.0 * std::exp(std::round(std::log(s / 24.0) / step) * step)));
}

uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<void> target)
    : m_target(std::move(target)), m_renderer(renderer) {
    if (TTF_Init() == 0)
        m_ttfReady = true;
    else
        Log::warn(fmt::format("text is off: TTF_Init failed: {}", TTF_GetError()));
    m_texts.reserve(kMaxTexts);
    m_fonts.reserve(kMaxFonts);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, s] : m_sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (TextEntry& e : m_texts)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (FontEntry& f : m_fonts) TTF_CloseFont(f.font);
    if (m_ttfReady) TTF_Quit();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
}

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

void SdlRenderer::registerSprite(int id, const Bitmap& image) {
    Sprite& s = m_sprites[id];
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
    s.image = image;
}

void SdlRenderer::releaseSprite(int id) {
    auto it = m_sprites.find(id);
    if (it == m_sprites.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    m_sprites.erase(it);
}

SDL_Texture* SdlRenderer::spriteTexture(Sprite& s) {
    if (s.texture) return s.texture;
    const Bitmap& img = s.image;
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4)
        return nullptr;
    // ARGB8888 is the native layout of the software renderer's surfaces and of every GPU back
    // end, so drawing never converts per frame.
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       img.width, img.height);
    if (!t) {
        Log::warnOnce("sprite-texture", fmt::format("cannot make a sprite texture: {}", SDL_GetError()));
        return nullptr;
    }
    std::vector<uint8_t> argb(img.rgba.size());
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), img.width * 4);
    SDL_UpdateTexture(t, nullptr, argb.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    s.texture = t;
    return t;
}

void SdlRenderer::clearViewport() {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (!m_haveViewport) {
        SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 255);
        SDL_RenderClear(m_renderer);
        return;
    }
    // The bars outside the game's area stay black whatever the scene's background is.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 255);
    SDL_FRect r{m_viewport.x, m_viewport.y, m_viewport.w, m_viewport.h};
    SDL_RenderFillRectF(m_renderer, &r);
    const int x0 = int(std::lround(m_viewport.x)), y0 = int(std::lround(m_viewport.y));
    const int x1 = int(std::lround(m_viewport.x + m_viewport.w));
    const int y1 = int(std::lround(m_viewport.y + m_viewport.h));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::beginFrame(Color clear) {
    m_clear = clear;
    clearViewport();
    m_drawnSinceBegin = false;
}

void SdlRenderer::setViewport(const RectF& viewport) {
    m_viewport = viewport;
    m_haveViewport = true;
    // Either order of beginFrame and setViewport gives the same picture; once something is drawn
    // the viewport only moves the clip.
    if (!m_drawnSinceBegin) {
        clearViewport();
        return;
    }
    const int x0 = int(std::lround(viewport.x)), y0 = int(std::lround(viewport.y));
    SDL_Rect clip{x0, y0, std::max(0, int(std::lround(viewport.x + viewport.w)) - x0),
                  std::max(0, int(std::lround(viewport.y + viewport.h)) - y0)};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::drawSprite(const SpriteDraw& d) {
    auto it = m_sprites.find(d.sprite);
    if (it == m_sprites.end()) {
        Log::warnOnce("sprite-unknown", fmt::format("drawing a sprite that was never registered ({})", d.sprite));
        return;
    }
    const float fill = std::clamp(d.fillX, 0.0f, 1.0f);
    if (fill <= 0 || d.w <= 0 || d.h <= 0 || d.tint.a <= 0) return;
    SDL_Texture* t = spriteTexture(it->second);
    if (!t) return;
    m_drawnSinceBegin = true;
    const int tw = it->second.image.width, th = it->second.image.height;
    const int srcW = std::clamp(int(std::lround(float(tw) * fill)), 1, tw);
    // Mirrored, the left part of the picture on screen comes from the right of the source.
    SDL_Rect src{d.flipX ? tw - srcW : 0, 0, srcW, th};
    SDL_FRect dst{d.cx - d.w / 2, d.cy - d.h / 2, d.w * fill, d.h};
    // The pivot stays the centre of the whole sprite, so a partly filled bar turns like a full one.
    SDL_FPoint centre{d.w / 2, d.h / 2};
    const int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(t, channel(d.tint.r), channel(d.tint.g), channel(d.tint.b));
    SDL_SetTextureAlphaMod(t, channel(d.tint.a));
    if (d.angleDeg == 0 && flip == 0)
        SDL_RenderCopyF(m_renderer, t, &src, &dst);  // the software renderer's fast path
    else
        SDL_RenderCopyExF(m_renderer, t, &src, &dst, double(d.angleDeg), &centre, SDL_RendererFlip(flip));
}

void SdlRenderer::fillRect(const RectF& r, Color c) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    m_drawnSinceBegin = true;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(m_renderer, &f);
}

TTF_Font* SdlRenderer::font(const FontKey& key) {
    for (FontEntry& f : m_fonts) {
        if (f.key == key) {
            f.lastUsed = ++m_useCounter;
            return f.font;
        }
    }
    TTF_Font* opened = TTF_OpenFontIndex(key.bold ? kFontBold : kFontRegular, key.pixelSize, kFontIndex);
    if (!opened && key.bold) opened = TTF_OpenFontIndex(kFontRegular, key.pixelSize, kFontIndex);
    if (!opened) {
        m_fontMissing = true;
        Log::warnOnce("font-missing", fmt::format("text is off: cannot open {}: {}", kFontRegular, TTF_GetError()));
        return nullptr;
    }
    if (key.outline > 0) TTF_SetFontOutline(opened, key.outline);
    TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    if (m_fonts.size() >= kMaxFonts) {
        auto oldest = std::min_element(m_fonts.begin(), m_fonts.end(),
                                       [](const FontEntry& a, const FontEntry& b) { return a.lastUsed < b.lastUsed; });
        TTF_CloseFont(oldest->font);
        m_fonts.erase(oldest);
    }
    m_fonts.push_back({key, opened, ++m_useCounter});
    return opened;
}

SdlRenderer::TextEntry* SdlRenderer::text(std::string_view utf8, int pixelSize, const TextStyle& style,
                                          int wrapWidth) {
    const uint32_t color = rgbKey(style.color);
    const float scale = style.size / float(pixelSize);
    const int outline = style.outline ? std::max(1, int(std::lround(style.outlineWidth / scale))) : 0;
    const uint32_t outlineColor = style.outline ? rgbKey(style.outlineColor) : 0;
    uint64_t h = std::hash<std::string_view>{}(utf8);
    h = mix(h, uint64_t(pixelSize));
    h = mix(h, color);
    h = mix(h, outlineColor);
    h = mix(h, uint64_t(outline));
    h = mix(h, uint64_t(style.align));
    for (TextEntry& e : m_texts) {
        if (e.hash != h || e.pixelSize != pixelSize || e.color != color || e.outline != outline ||
            e.outlineColor != outlineColor || e.align != style.align || e.text != utf8)
            continue;
        // A line that fitted stays the same picture in any box at least as wide, so a box whose
        // width animates does not rasterise every frame.
        const bool fits = !e.wrapped && (wrapWidth == 0 || e.naturalWidth <= wrapWidth);
        if (e.wrapWidth == wrapWidth || fits) {
            e.lastUsed = ++m_useCounter;
            return &e;
        }
    }
    TextEntry* slot = nullptr;
    if (m_texts.size() < kMaxTexts) {
        slot = &m_texts.emplace_back();
    } else {
        slot = &*std::min_element(m_texts.begin(), m_texts.end(),
                                  [](const TextEntry& a, const TextEntry& b) { return a.lastUsed < b.lastUsed; });
        if (slot->texture) SDL_DestroyTexture(slot->texture);
    }
    slot->hash = h;
    slot->text.assign(utf8);
    slot->pixelSize = pixelSize;
    slot->color = color;
    slot->outline = outline;
    slot->outlineColor = outlineColor;
    slot->wrapWidth = wrapWidth;
    slot->align = style.align;
    slot->texture = nullptr;
    slot->width = slot->height = 0;
    slot->naturalWidth = 0;
    slot->wrapped = false;
    slot->lastUsed = ++m_useCounter;
    rasterise(*slot);
    return slot;
}

void SdlRenderer::rasterise(TextEntry& e) {
    ++m_textRasters;
    // Outlined text is the game's titles and counters; the bold face keeps the letters readable
    // inside the outline.
    const bool bold = e.outline > 0;
    TTF_Font* fill = font({e.pixelSize, 0, bold});
    if (!fill) return;
    int w = 0, h = 0;
    TTF_SizeUTF8(fill, e.text.c_str(), &w, &h);
    const bool wrap = (e.wrapWidth > 0 && w > e.wrapWidth) || e.text.find('\n') != std::string::npos;
    e.naturalWidth = w;
    e.wrapped = wrap;
    const int align = e.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : e.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER;
    auto render = [&](TTF_Font* f, uint32_t rgb, int extra) -> SDL_Surface* {
        if (!wrap) return TTF_RenderUTF8_Blended(f, e.text.c_str(), sdlColor(rgb));
        TTF_SetFontWrappedAlign(f, align);
        const int width = e.wrapWidth > 0 && w > e.wrapWidth ? e.wrapWidth + extra : 0;
        return TTF_RenderUTF8_Blended_Wrapped(f, e.text.c_str(), sdlColor(rgb), Uint32(width));
    };
    SDL_Surface* surface = render(fill, e.color, 0);
    if (!surface) {
        Log::warnOnce("text-render", fmt::format("cannot draw a text: {}", TTF_GetError()));
        return;
    }
    if (e.outline > 0) {
        TTF_Font* outer = font({e.pixelSize, e.outline, bold});
        SDL_Surface* back = outer ? render(outer, e.outlineColor, 2 * e.outline) : nullptr;
        if (back) {
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            SDL_Rect at{e.outline, e.outline, surface->w, surface->h};
            SDL_BlitSurface(surface, nullptr, back, &at);
            SDL_FreeSurface(surface);
            surface = back;
        }
    }
    e.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    e.width = surface->w;
    e.height = surface->h;
    SDL_FreeSurface(surface);
    if (!e.texture) {
        Log::warnOnce("text-texture", fmt::format("cannot make a text texture: {}", SDL_GetError()));
        return;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
}

void SdlRenderer::drawText(std::string_view utf8, const RectF& box, const TextStyle& style) {
    if (utf8.empty() || style.size <= 0 || style.color.a <= 0 || !m_ttfReady || m_fontMissing) return;
    const int pixelSize = fontBucket(style.size);
    const float scale = style.size / float(pixelSize);
    const int wrapWidth = box.w > 0 ? std::max(1, int(std::lround(box.w / scale))) : 0;
    TextEntry* e = text(utf8, pixelSize, style, wrapWidth);
    if (!e || !e->texture) return;
    m_drawnSinceBegin = true;
    const float w = float(e->width) * scale, h = float(e->height) * scale;
    // The outline may stick out of the box; the letters themselves line up with its edges.
    const float pad = float(e->outline) * scale;
    float x = box.x + (box.w - w) / 2;
    if (style.align == TextAlign::Left) x = box.x - pad;
    if (style.align == TextAlign::Right) x = box.x + box.w - w + pad;
    SDL_FRect dst{x, box.y + (box.h - h) / 2, w, h};
    SDL_SetTextureAlphaMod(e->texture, channel(style.color.a));
    SDL_RenderCopyF(m_renderer, e->texture, nullptr, &dst);
}

bool SdlRenderer::capture(RgbImage& out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    // Reading back goes through the whole output, not the clip of the game's area.
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, out.rgb.data(), w * 3);
    if (clipped) SDL_RenderSetClipRect(m_renderer, &clip);
    if (rc != 0) {
        Log::warn(fmt::format("cannot read the picture back: {}", SDL_GetError()));
        return false;
    }
    return true;
}

void SdlRenderer::present() { SDL_RenderPresent(m_renderer); }

std::vector<char32_t> SdlRenderer::missingGlyphs(std::string_view utf8) {
    std::vector<char32_t> missing;
    const std::u32string codes = decodeUtf8(utf8);
    if (TTF_Init() != 0) return {codes.begin(), codes.end()};
    TTF_Font* regular = TTF_OpenFontIndex(kFontRegular, 16, kFontIndex);
    TTF_Font* bold = TTF_OpenFontIndex(kFontBold, 16, kFontIndex);
    for (char32_t c : codes) {
        const bool ok = regular && TTF_GlyphIsProvided32(regular, Uint32(c)) && bold &&
                        TTF_GlyphIsProvided32(bold, Uint32(c));
        if (!ok) missing.push_back(c);
    }
    if (regular) TTF_CloseFont(regular);
    if (bold) TTF_CloseFont(bold);
    TTF_Quit();
    return missing;
}

}  // namespace engine
