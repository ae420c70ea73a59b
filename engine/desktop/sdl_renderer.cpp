#include "sdl_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "font_metrics.hpp"
#include "text_pictures.hpp"

namespace engine {

namespace {

Uint8 channel(float v) { return Uint8(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<void> target)
    : m_target(std::move(target)), m_renderer(renderer), m_fonts(std::make_unique<FontMetrics>()),
      m_texts(std::make_unique<TextPictures>(renderer, *m_fonts)) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, s] : m_sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    m_texts.reset();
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
    for (SDL_Texture* m : it->second.mirrored)
        if (m) SDL_DestroyTexture(m);
    for (auto& sc : it->second.scaled)
        if (sc.texture) SDL_DestroyTexture(sc.texture);
    m_sprites.erase(it);
}

SDL_Texture* SdlRenderer::spriteTexture(Sprite& s, int flip) {
    SDL_Texture*& slot = flip == 0 ? s.texture : s.mirrored[flip - 1];
    if (slot) return slot;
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
    const int w = img.width, h = img.height;
    std::vector<uint8_t> rgba;
    const uint8_t* pixels = img.rgba.data();
    if (flip != 0) {
        rgba.resize(img.rgba.size());
        for (int y = 0; y < h; ++y) {
            int sy = (flip & SDL_FLIP_VERTICAL) ? h - 1 - y : y;
            for (int x = 0; x < w; ++x) {
                int sx = (flip & SDL_FLIP_HORIZONTAL) ? w - 1 - x : x;
                std::memcpy(&rgba[(size_t(y) * w + x) * 4], &img.rgba[(size_t(sy) * w + sx) * 4], 4);
            }
        }
        pixels = rgba.data();
    }
    std::vector<uint8_t> argb(img.rgba.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels, w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    if (flip == 0) {
        s.opaque = true;
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            if (img.rgba[i] != 255) {
                s.opaque = false;
                break;
            }
    }
    SDL_SetTextureBlendMode(t, s.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    slot = t;
    return t;
}

SDL_Texture* SdlRenderer::scaledTexture(Sprite& s, int mirror, int w, int h) {
    for (auto& sc : s.scaled) {
        if (sc.texture && sc.w == w && sc.h == h && sc.mirror == mirror) {
            sc.used = m_frame;
            return sc.texture;
        }
    }
    if (!(s.wantW == w && s.wantH == h && s.wantMirror == mirror && s.wantFrame + 1 >= m_frame)) {
        s.wantW = w;
        s.wantH = h;
        s.wantMirror = mirror;
        s.wantFrame = m_frame;
        return nullptr;
    }
    const Bitmap& img = s.image;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = nullptr;
    if (from && to) {
        for (int y = 0; y < img.height; ++y) {
            int sy = (mirror & SDL_FLIP_VERTICAL) ? img.height - 1 - y : y;
            auto* row = static_cast<uint8_t*>(from->pixels) + size_t(y) * size_t(from->pitch);
            for (int x = 0; x < img.width; ++x) {
                int sx = (mirror & SDL_FLIP_HORIZONTAL) ? img.width - 1 - x : x;
                const uint8_t* p = &img.rgba[(size_t(sy) * size_t(img.width) + size_t(sx)) * 4];
                uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                std::memcpy(row + size_t(x) * 4, &argb, 4);
            }
        }
        if (SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0) t = SDL_CreateTextureFromSurface(m_renderer, to);
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, s.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    auto* victim = &s.scaled[0];
    for (auto& sc : s.scaled)
        if (!sc.texture || sc.used < victim->used) victim = &sc;
    if (victim->texture) SDL_DestroyTexture(victim->texture);
    *victim = {w, h, mirror, t, m_frame};
    return t;
}

void SdlRenderer::clearViewport() {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (!m_haveViewport) {
        SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 255);
        SDL_RenderClear(m_renderer);
        return;
    }
    const bool whole = m_viewport.x <= 0 && m_viewport.y <= 0 && m_viewport.x + m_viewport.w >= float(outputWidth()) &&
                       m_viewport.y + m_viewport.h >= float(outputHeight());
    if (whole) {
        // The game's area is the whole output: one fill (each full-screen fill costs a frame dearly
        // on the software renderer).
        SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 255);
        SDL_RenderClear(m_renderer);
    } else {
        // The bars outside the game's area stay black whatever the scene's background is.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 255);
        SDL_FRect r{m_viewport.x, m_viewport.y, m_viewport.w, m_viewport.h};
        SDL_RenderFillRectF(m_renderer, &r);
    }
    const int x0 = int(std::lround(m_viewport.x)), y0 = int(std::lround(m_viewport.y));
    const int x1 = int(std::lround(m_viewport.x + m_viewport.w));
    const int y1 = int(std::lround(m_viewport.y + m_viewport.h));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::beginFrame(Color clear) {
    ++m_frame;
    m_clear = clear;
    clearViewport();
    m_drawnSinceBegin = false;
}

void SdlRenderer::setViewport(const RectF& viewport) {
    const bool same = m_haveViewport && viewport.x == m_viewport.x && viewport.y == m_viewport.y &&
                      viewport.w == m_viewport.w && viewport.h == m_viewport.h;
    if (same) return;  // beginFrame has cleared for this viewport already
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
    const float angle = std::abs(d.angleDeg) < 0.01f ? 0.0f : d.angleDeg;
    const int mirror = angle == 0 ? (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0) : 0;
    SDL_Texture* t = spriteTexture(it->second, mirror);
    if (!t) return;
    m_drawnSinceBegin = true;
    const int tw = it->second.image.width, th = it->second.image.height;
    const int srcW = std::clamp(int(std::lround(float(tw) * fill)), 1, tw);
    // Mirrored, the left part of the picture on screen comes from the right of the source.
    SDL_Rect src{d.flipX ? tw - srcW : 0, 0, srcW, th};
    SDL_FRect dst{d.cx - d.w / 2, d.cy - d.h / 2, d.w * fill, d.h};
    // The pivot stays the centre of the whole sprite, so a partly filled bar turns like a full one.
    SDL_FPoint centre{d.w / 2, d.h / 2};
    if (angle == 0) {
        // A mirrored texture is already mirrored: the left of the picture on screen is its left.
        if (mirror & SDL_FLIP_HORIZONTAL) src.x = 0;
        const int fw = int(std::lround(d.w)), fh = int(std::lround(d.h));
        if ((fw != tw || fh != th) && fw > 0 && fh > 0 && int64_t(fw) * fh <= 1024 * 1024) {
            if (SDL_Texture* st = scaledTexture(it->second, mirror, fw, fh)) {
                // Drawn one to one, on whole pixels.
                t = st;
                src = {0, 0, std::clamp(int(std::lround(float(fw) * fill)), 1, fw), fh};
                dst = {std::round(d.cx - float(fw) / 2), std::round(d.cy - float(fh) / 2), float(src.w), float(fh)};
            }
        }
        // Clip to the game's area first: the software renderer makes a scaled copy of the whole
        // picture in a new surface for every draw that reaches past the output's edge.
        const float vx0 = m_viewport.w > 0 ? m_viewport.x : 0, vy0 = m_viewport.w > 0 ? m_viewport.y : 0;
        const float vx1 = m_viewport.w > 0 ? m_viewport.x + m_viewport.w : float(outputWidth());
        const float vy1 = m_viewport.w > 0 ? m_viewport.y + m_viewport.h : float(outputHeight());
        const float x0 = std::max(dst.x, vx0), y0 = std::max(dst.y, vy0);
        const float x1 = std::min(dst.x + dst.w, vx1), y1 = std::min(dst.y + dst.h, vy1);
        if (x1 <= x0 || y1 <= y0) return;
        if (x0 != dst.x || y0 != dst.y || x1 != dst.x + dst.w || y1 != dst.y + dst.h) {
            const float sx = float(src.w) / dst.w, sy = float(src.h) / dst.h;
            SDL_Rect cut{src.x + int((x0 - dst.x) * sx), src.y + int((y0 - dst.y) * sy), 0, 0};
            cut.w = std::max(1, std::min(src.x + src.w, src.x + int(std::ceil((x1 - dst.x) * sx))) - cut.x);
            cut.h = std::max(1, std::min(src.y + src.h, src.y + int(std::ceil((y1 - dst.y) * sy))) - cut.y);
            src = cut;
            dst = {x0, y0, x1 - x0, y1 - y0};
        }
        SDL_SetTextureColorMod(t, channel(d.tint.r), channel(d.tint.g), channel(d.tint.b));
        SDL_SetTextureAlphaMod(t, channel(d.tint.a));
        if (it->second.opaque)
            SDL_SetTextureBlendMode(t, d.tint.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(m_renderer, t, &src, &dst);  // the software renderer's fast path
        return;
    }
    // Turned: a textured quad. The software renderer's RenderCopyEx would make a
    // rotated copy of the whole picture in a fresh surface for every call.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    const float rad = angle * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float ox = dst.x + centre.x, oy = dst.y + centre.y;
    float u0 = float(src.x) / float(tw), u1 = float(src.x + src.w) / float(tw);
    float v0 = 0, v1 = 1;
    if (d.flipX) std::swap(u0, u1);
    if (d.flipY) std::swap(v0, v1);
    const SDL_Color col{channel(d.tint.r), channel(d.tint.g), channel(d.tint.b), channel(d.tint.a)};
    const float xs[4] = {dst.x, dst.x + dst.w, dst.x + dst.w, dst.x};
    const float ys[4] = {dst.y, dst.y, dst.y + dst.h, dst.y + dst.h};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // Clockwise on screen, about the centre of the whole sprite.
        float rx = xs[i] - ox, ry = ys[i] - oy;
        v[i].position = {ox + rx * cs - ry * sn, oy + rx * sn + ry * cs};
        v[i].color = col;
        v[i].tex_coord = {us[i], vs[i]};
    }
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, t, v, 4, kQuad, 6);
}

void SdlRenderer::fillRect(const RectF& r, Color c) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    m_drawnSinceBegin = true;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(m_renderer, &f);
}

void SdlRenderer::drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) {
    if (m_texts->draw(utf8, layout, box, style)) m_drawnSinceBegin = true;
}

TextMetrics* SdlRenderer::textMetrics() { return m_fonts.get(); }

int64_t SdlRenderer::textRasterCount() const { return m_texts->rasterCount(); }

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

}  // namespace engine
