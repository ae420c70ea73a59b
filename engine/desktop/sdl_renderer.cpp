#include "sdl_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "blend_copy.hpp"
#include "font_metrics.hpp"
#include "text_pictures.hpp"

namespace engine {

namespace {

// Rounds to the nearest step and clamps, so 0.5 gives 128 and values outside 0 to 1 end at 0 or
// 255 instead of wrapping around in the byte.
Uint8 channel(float v) { return Uint8(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

// `part` of an ARGB picture (`pixels`, w x h) stretched with SDL's linear filter onto the top left
// `to` of `into`: by our own copy of SDL's arithmetic where there is one, else by SDL.
bool stretchLinear(const PixelRows& pixels, int w, int h, const SDL_Rect& part, SDL_Surface* into, int toW, int toH,
                   LinearScratch& scratch) {
    if (linearStretch(pixels, {part.x, part.y, part.w, part.h}, {static_cast<uint8_t*>(into->pixels), into->pitch}, toW,
                      toH, scratch))
        return true;
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels, w, h, 32, pixels.pitch, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from = part, to{0, 0, toW, toH};
    const bool stretched = whole && SDL_SoftStretchLinear(whole, &from, into, &to) == 0;
    SDL_FreeSurface(whole);
    return stretched;
}

bool sameRect(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Output pixels drawn past a call's own rectangle or a changed area: rounding, the linear filter's
// reach.
constexpr int kPartSlack = 2;

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<void> target, uint32_t targetFormat)
    : m_target(std::move(target)), m_renderer(renderer), m_software(isSoftware(renderer)),
      m_fonts(std::make_unique<FontMetrics>()), m_texts(std::make_unique<TextPictures>(renderer, *m_fonts, m_software)) {
    m_variants.resize(kVariantSets * kVariantWays);
    // An opaque sprite in the target's own layout is copied row by row; in another one (ARGB onto
    // an X11 window's XRGB) SDL converts every pixel of every draw.
    m_opaqueFormat = m_software && targetFormat == SDL_PIXELFORMAT_XRGB8888 ? uint32_t(SDL_PIXELFORMAT_XRGB8888)
                                                                            : uint32_t(SDL_PIXELFORMAT_ARGB8888);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, s] : m_sprites) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        for (SDL_Texture* m : s.mirrored)
            if (m) SDL_DestroyTexture(m);
    }
    for (Variant& v : m_variants)
        if (v.texture) SDL_DestroyTexture(v.texture);
    if (m_backdrop) SDL_DestroyTexture(m_backdrop);
    m_texts.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
}

// Asked of SDL on every call and not stored, so a resized window is seen at once.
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

SDL_Texture* SdlRenderer::makeTexture(const uint8_t* rgba, int w, int h, bool opaque) {
    const Uint32 format = opaque ? m_opaqueFormat : uint32_t(SDL_PIXELFORMAT_ARGB8888);
    // Streaming on the software renderer: its pixels are then readable, so no copy of them is kept.
    SDL_Texture* t = SDL_CreateTexture(m_renderer, format,
                                       m_software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        Log::warnOnce("sprite-texture", fmt::format("cannot make a sprite texture: {}", SDL_GetError()));
        return nullptr;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (m_software && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, format, pixels, pitch);
        SDL_UnlockTexture(t);
    } else {
        m_scratch2.resize(size_t(w) * size_t(h) * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, format, m_scratch2.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, m_scratch2.data(), w * 4);
        trimScratch();
    }
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void SdlRenderer::registerSprite(int id, const Bitmap& image) {
    releaseSprite(id);
    Sprite& s = m_sprites[id];
    s.width = image.width;
    s.height = image.height;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return;
    s.opaque = true;
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) {
            s.opaque = false;
            break;
        }
    s.texture = makeTexture(image.rgba.data(), image.width, image.height, s.opaque);
    if (!m_software || !s.texture) s.image = image;
}

void SdlRenderer::releaseSprite(int id) {
    auto it = m_sprites.find(id);
    if (it == m_sprites.end()) return;
    flushLead();  // a held-back copy may name one of its textures
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    for (SDL_Texture* m : it->second.mirrored)
        if (m) SDL_DestroyTexture(m);
    releaseVariants(id);
    m_sprites.erase(it);
}

bool SdlRenderer::readPixels(const Sprite& s, std::vector<uint8_t>& rgba) {
    const int w = s.width, h = s.height;
    if (w <= 0 || h <= 0) return false;
    rgba.resize(size_t(w) * size_t(h) * 4);
    if (!s.image.rgba.empty()) {
        std::memcpy(rgba.data(), s.image.rgba.data(), rgba.size());
        return true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!s.texture || SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0) return false;
    Uint32 format = 0;
    SDL_QueryTexture(s.texture, &format, nullptr, nullptr, nullptr);
    SDL_ConvertPixels(w, h, format, pixels, pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
    SDL_UnlockTexture(s.texture);
    if (s.opaque)  // an XRGB texture reads back with whatever its padding byte held
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

SDL_Texture* SdlRenderer::spriteTexture(Sprite& s, int flip) {
    if (flip == 0) return s.texture;
    SDL_Texture*& slot = s.mirrored[flip - 1];
    if (slot) return slot;
    if (!readPixels(s, m_scratch)) return nullptr;
    const int w = s.width, h = s.height;
    m_scratch2.resize(m_scratch.size());
    for (int y = 0; y < h; ++y) {
        const int sy = (flip & SDL_FLIP_VERTICAL) ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const int sx = (flip & SDL_FLIP_HORIZONTAL) ? w - 1 - x : x;
            std::memcpy(&m_scratch2[(size_t(y) * size_t(w) + size_t(x)) * 4],
                        &m_scratch[(size_t(sy) * size_t(w) + size_t(sx)) * 4], 4);
        }
    }
    std::vector<uint8_t> mirrored = std::move(m_scratch2);
    slot = makeTexture(mirrored.data(), w, h, s.opaque);
    m_scratch2 = std::move(mirrored);
    trimScratch();
    return slot;
}

void SdlRenderer::trimScratch() {
    // A full-screen copy's buffers are 2 MB each, and copies are made seldom once a scene runs.
    constexpr size_t kKeep = 256 * 1024;
    if (m_scratch.capacity() > kKeep) std::vector<uint8_t>().swap(m_scratch);
    if (m_scratch2.capacity() > kKeep) std::vector<uint8_t>().swap(m_scratch2);
}

namespace {

uint64_t variantHash(int sprite, int w, int h, int mirror, uint32_t tint) {
    uint64_t k = uint64_t(uint32_t(sprite)) * 0x9e3779b97f4a7c15ULL;
    k ^= (uint64_t(uint32_t(w)) << 20 | uint64_t(uint32_t(h)) << 4 | uint64_t(uint32_t(mirror))) * 0xc2b2ae3d27d4eb4fULL;
    k ^= uint64_t(tint) * 0x165667b19e3779f9ULL;
    return k ^ (k >> 29);
}

// A channel at 6 bits and back: 64 levels keep a fading tint from making a copy for every frame,
// and differ from the exact tint by at most 2 in 255.
uint8_t level6(float v) { return uint8_t(std::clamp(std::lround(v * 63.0f), 0L, 63L)); }
uint8_t from6(uint32_t q) { return uint8_t((q * 255 + 31) / 63); }

// Copies above this many bytes are made only for a size asked for kLargeVariantFrames frames running.
constexpr size_t kLargeVariant = 64 * 64 * 4;
constexpr uint64_t kLargeVariantFrames = 6;

// Opaque pictures enlarged to at least this many pixels are drawn without a copy (enlargedInPlace).
constexpr int64_t kEnlargedInPlace = 256 * 256;

}  // namespace

void SdlRenderer::dropVariant(Variant& v) {
    if (v.texture) {
        flushLead();  // a held-back copy may be this texture
        SDL_DestroyTexture(v.texture);
        m_variantBytes -= std::min(m_variantBytes, size_t(v.key.w) * size_t(v.key.h) * 4);
    }
    v = Variant{};
}

void SdlRenderer::releaseVariants(int sprite) {
    for (Variant& v : m_variants)
        if (v.key.sprite == sprite) dropVariant(v);
}

bool SdlRenderer::makeRoomForVariant(size_t need) {
    while (m_variantBytes + need > kVariantBudget) {
        Variant* oldest = nullptr;
        for (Variant& v : m_variants)
            if (v.texture && v.used + 1 < m_frame && (!oldest || v.used < oldest->used)) oldest = &v;
        if (!oldest) return false;  // everything kept was drawn in this frame or the last
        dropVariant(*oldest);
    }
    return true;
}

SDL_Texture* SdlRenderer::variantTexture(Sprite& s, const VariantKey& key) {
    const size_t set = size_t(variantHash(key.sprite, key.w, key.h, key.mirror, key.tint) % kVariantSets);
    Variant* ways = &m_variants[set * kVariantWays];
    Variant* request = nullptr;
    for (size_t i = 0; i < kVariantWays; ++i) {
        if (!(ways[i].key == key)) continue;
        if (ways[i].texture) {
            ways[i].used = m_frame;
            return ways[i].texture;
        }
        request = &ways[i];
    }
    if (!request || request->used + 1 < m_frame) {
        // The first request (or one from long ago): remembered in a free or stale way.
        Variant* slot = request;
        if (!slot) {
            slot = &ways[0];
            for (size_t i = 0; i < kVariantWays; ++i) {
                Variant& v = ways[i];
                if (v.key.sprite < 0) { slot = &v; break; }
                // Requests go first, then the copy least recently drawn; a copy drawn in this
                // frame or the last stays.
                const bool stale = !v.texture || v.used + 1 < m_frame;
                const bool slotStale = !slot->texture || slot->used + 1 < m_frame;
                if (stale && (!slotStale || (!v.texture && slot->texture) || v.used < slot->used)) slot = &v;
            }
            if (slot->texture && slot->used + 1 >= m_frame) return nullptr;  // the set is busy
            dropVariant(*slot);
        }
        *slot = {key, nullptr, m_frame, m_frame};
        if (!m_copiesAtOnce) return nullptr;
        request = slot;
    }
    // Asked for again: by another call, or in another frame (a call drawn in several parts of a
    // frame asks in each). A large copy waits for a size that holds: a button that grows and
    // shrinks would make one for each size it passes through.
    if (m_repeatCall && request->since == m_frame) return nullptr;
    request->used = m_frame;
    const size_t bytes = size_t(key.w) * size_t(key.h) * 4;
    if (bytes > kLargeVariant && m_frame < request->since + kLargeVariantFrames && !m_copiesAtOnce) return nullptr;
    if (!makeRoomForVariant(bytes)) return nullptr;
    if (!readPixels(s, m_scratch)) return nullptr;
    const int sw = s.width, sh = s.height;
    // Mirror first, into the source picture.
    if (key.mirror) {
        m_scratch2.resize(m_scratch.size());
        for (int y = 0; y < sh; ++y) {
            const int sy = (key.mirror & SDL_FLIP_VERTICAL) ? sh - 1 - y : y;
            for (int x = 0; x < sw; ++x) {
                const int sx = (key.mirror & SDL_FLIP_HORIZONTAL) ? sw - 1 - x : x;
                std::memcpy(&m_scratch2[(size_t(y) * size_t(sw) + size_t(x)) * 4],
                            &m_scratch[(size_t(sy) * size_t(sw) + size_t(sx)) * 4], 4);
            }
        }
        std::swap(m_scratch, m_scratch2);
    }
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = nullptr;
    if (to) {
        // The stretch works on ARGB words: turn the RGBA bytes into them in place.
        for (size_t i = 0; i < m_scratch.size(); i += 4) {
            const uint8_t* p = &m_scratch[i];
            const uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            std::memcpy(&m_scratch[i], &argb, 4);
        }
        bool stretched = true;
        if (key.w == sw && key.h == sh)
            for (int y = 0; y < sh; ++y)
                std::memcpy(static_cast<uint8_t*>(to->pixels) + size_t(y) * size_t(to->pitch),
                            &m_scratch[size_t(y) * size_t(sw) * 4], size_t(sw) * 4);
        else
            stretched = stretchLinear({m_scratch.data(), sw * 4}, sw, sh, {0, 0, sw, sh}, to, key.w, key.h, m_linearScratch);
        if (stretched) {
            // Back to RGBA bytes with the tint multiplied in, as SDL's modulation does it.
            m_scratch2.resize(size_t(key.w) * size_t(key.h) * 4);
            const uint32_t tr = key.tint == kNoTint ? 255 : from6(key.tint >> 18 & 63);
            const uint32_t tg = key.tint == kNoTint ? 255 : from6(key.tint >> 12 & 63);
            const uint32_t tb = key.tint == kNoTint ? 255 : from6(key.tint >> 6 & 63);
            const uint32_t ta = key.tint == kNoTint || s.opaque ? 255 : from6(key.tint & 63);
            for (int y = 0; y < key.h; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(to->pixels) + size_t(y) * size_t(to->pitch));
                for (int x = 0; x < key.w; ++x) {
                    const uint32_t c = row[x];
                    uint8_t* o = &m_scratch2[(size_t(y) * size_t(key.w) + size_t(x)) * 4];
                    o[0] = uint8_t((c >> 16 & 255) * tr / 255);
                    o[1] = uint8_t((c >> 8 & 255) * tg / 255);
                    o[2] = uint8_t((c & 255) * tb / 255);
                    o[3] = s.opaque ? 255 : uint8_t((c >> 24) * ta / 255);
                }
            }
            t = makeTexture(m_scratch2.data(), key.w, key.h, s.opaque);
        }
    }
    if (to) SDL_FreeSurface(to);
    trimScratch();
    if (!t) return nullptr;
    request->texture = t;
    request->used = m_frame;
    m_variantBytes += bytes;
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
    const SDL_Rect clip = viewportClip();
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::uniteOverlapping(std::vector<SDL_Rect>& parts) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size();) {
                if (!SDL_HasIntersection(&parts[i], &parts[j])) {
                    ++j;
                    continue;
                }
                SDL_Rect both;
                SDL_UnionRect(&parts[i], &parts[j], &both);
                parts[i] = both;
                parts[j] = parts.back();
                parts.pop_back();
                merged = true;
            }
    }
}

template <class Draw>
void SdlRenderer::inParts(const RectF& reach, Draw&& draw) {
    if (!m_partial) {
        draw();
        return;
    }
    if (m_clearPending) {
        // Tried once first: a leading opaque copy is held back, and flushLead draws it in each
        // part; any other call flushes them and is then drawn in each part here.
        m_probing = true;
        draw();
        m_probing = false;
        if (m_clearPending) return;
        m_repeatCall = true;
    }
    const float x0 = reach.x - kPartSlack, y0 = reach.y - kPartSlack;
    const float x1 = reach.x + reach.w + kPartSlack, y1 = reach.y + reach.h + kPartSlack;
    for (const SDL_Rect& p : m_parts) {
        if (x1 <= float(p.x) || x0 >= float(p.x + p.w) || y1 <= float(p.y) || y0 >= float(p.y + p.h)) continue;
        SDL_RenderSetClipRect(m_renderer, &p);
        draw();
        m_repeatCall = true;
    }
    m_repeatCall = false;
}

SDL_Rect SdlRenderer::viewportClip() const {
    if (!m_haveViewport) return SDL_Rect{0, 0, outputWidth(), outputHeight()};
    const int x0 = int(std::lround(m_viewport.x)), y0 = int(std::lround(m_viewport.y));
    const int x1 = int(std::lround(m_viewport.x + m_viewport.w));
    const int y1 = int(std::lround(m_viewport.y + m_viewport.h));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlRenderer::clearBars() {
    // Only what lies outside the game's area, which the held-back copies cover.
    const SDL_Rect v = viewportClip();
    const int ow = outputWidth(), oh = outputHeight();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    const SDL_Rect bars[4] = {{0, 0, ow, v.y},
                              {0, v.y + v.h, ow, oh - (v.y + v.h)},
                              {0, v.y, v.x, v.h},
                              {v.x + v.w, v.y, ow - (v.x + v.w), v.h}};
    for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(m_renderer, &b);
    SDL_RenderSetClipRect(m_renderer, &v);
}

bool SdlRenderer::leadCoversViewport() const {
    if (m_leadCount == 0) return false;
    // The game's area less each copy's rectangle (as the software renderer places it: whole
    // pixels, truncated) must come out empty.
    SDL_Rect left[4 * kMaxLead + 4];
    size_t n = 0;
    left[n++] = viewportClip();
    for (size_t i = 0; i < m_leadCount && n > 0; ++i) {
        const LeadCopy& c = m_lead[i];
        const int cx0 = int(c.x), cy0 = int(c.y), cx1 = cx0 + int(c.w), cy1 = cy0 + int(c.h);
        SDL_Rect next[4 * kMaxLead + 4];
        size_t m = 0;
        for (size_t j = 0; j < n; ++j) {
            const SDL_Rect r = left[j];
            const int rx1 = r.x + r.w, ry1 = r.y + r.h;
            if (cx1 <= r.x || cx0 >= rx1 || cy1 <= r.y || cy0 >= ry1) {
                next[m++] = r;
                continue;
            }
            if (m + 4 > std::size(next)) return false;
            if (cy0 > r.y) next[m++] = {r.x, r.y, r.w, cy0 - r.y};
            if (cy1 < ry1) next[m++] = {r.x, cy1, r.w, ry1 - cy1};
            const int my0 = std::max(r.y, cy0), my1 = std::min(ry1, cy1);
            if (cx0 > r.x) next[m++] = {r.x, my0, cx0 - r.x, my1 - my0};
            if (cx1 < rx1) next[m++] = {cx1, my0, rx1 - cx1, my1 - my0};
        }
        std::copy(next, next + m, left);
        n = m;
    }
    return n == 0;
}

void SdlRenderer::flushLead() {
    if (!m_clearPending) return;
    m_clearPending = false;
    const bool covered = leadCoversViewport();
    if (!m_partial) {
        if (covered) clearBars();
        else clearViewport();
        drawLead();
    } else {
        // Each part as the whole frame: cleared unless the copies cover it, then the copies.
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 255);
        for (const SDL_Rect& p : m_parts) {
            SDL_RenderSetClipRect(m_renderer, &p);
            if (!covered) SDL_RenderFillRect(m_renderer, &p);
            drawLead();
        }
        if (m_probing) {
            // What the call being tried draws next lands nowhere: inParts draws it in each part.
            const SDL_Rect nowhere{outputWidth() + 1, 0, 1, 1};
            SDL_RenderSetClipRect(m_renderer, &nowhere);
        }
    }
    m_leadCount = 0;
}

void SdlRenderer::drawLead() {
    for (size_t i = 0; i < m_leadCount; ++i) {
        const LeadCopy& c = m_lead[i];
        const SDL_Rect src{c.srcX, c.srcY, c.srcW, c.srcH};
        const SDL_FRect dst{c.x, c.y, c.w, c.h};
        if (c.stretched) {
            // Those side by side are enlarged together.
            size_t end = i + 1;
            while (end < m_leadCount && m_lead[end].stretched) ++end;
            stretchNow(&m_lead[i], end - i);
            i = end - 1;
            continue;
        }
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(m_renderer, c.texture, &src, &dst);
    }
}

void SdlRenderer::setBackdrop(int calls, uint64_t hash) {
    // The software renderer's target can be read back cheaply; a GPU's would stall.
    if (!m_software) return;
    m_backdropCalls = calls;
    m_backdropHash = hash;
}

bool SdlRenderer::backdropCall() {
    const int index = m_callIndex++;
    if (index >= m_backdropCalls) return false;
    if (!m_backdropShown) return false;
    if (index == m_backdropCalls - 1) {
        // In place of the last of them: the kept picture, an opaque copy over the game's area.
        const SDL_Rect src{0, 0, m_backdropW, m_backdropH};
        const SDL_FRect dst{float(m_backdropX), float(m_backdropY), float(m_backdropW), float(m_backdropH)};
        inParts({dst.x, dst.y, dst.w, dst.h}, [&] { copy(m_backdrop, src, dst, 255, 255, 255); });
    }
    return true;
}

bool SdlRenderer::backdropSeenLastFrame() const {
    return m_backdropSeen == m_backdropHash && m_backdropSeenFrame + 1 == m_frame;
}

void SdlRenderer::keepBackdrop() {
    if (m_callIndex != m_backdropCalls || m_backdropShown || m_backdropCalls <= 0) return;
    if (!backdropSeenLastFrame()) {
        m_backdropSeen = m_backdropHash;
        m_backdropSeenFrame = m_frame;
        return;
    }
    // Outside the changed areas the output holds the whole last frame, not the backdrop alone:
    // the next frame is drawn whole to keep it (beginFrame).
    if (m_partial) {
        m_backdropSeenFrame = m_frame;
        return;
    }
    // The same leading calls a second frame running: keep their picture.
    flushLead();
    const SDL_Rect area = viewportClip();
    if (area.w <= 0 || area.h <= 0) return;
    if (!m_backdrop || m_backdropW != area.w || m_backdropH != area.h) {
        if (m_backdrop) SDL_DestroyTexture(m_backdrop);
        m_backdrop = SDL_CreateTexture(m_renderer, m_opaqueFormat, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
        m_backdropKept = 0;
        if (!m_backdrop) return;
        SDL_SetTextureBlendMode(m_backdrop, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_backdrop, nullptr, &pixels, &pitch) != 0) return;
    const int rc = SDL_RenderReadPixels(m_renderer, &area, m_opaqueFormat, pixels, pitch);
    SDL_UnlockTexture(m_backdrop);
    if (rc != 0) return;
    m_backdropW = area.w, m_backdropH = area.h, m_backdropX = area.x, m_backdropY = area.y;
    m_backdropKept = m_backdropHash;
    m_backdropUsedFrame = m_frame;
}

void SdlRenderer::beginFrame(Color clear) {
    flushLead();
    ++m_frame;
    m_clear = clear;
    m_callIndex = 0;
    m_backdropShown = m_backdropCalls > 0 && m_backdrop && m_backdropKept == m_backdropHash;
    if (m_backdropShown) m_backdropUsedFrame = m_frame;
    // A closed panel's backdrop and copies no longer drawn give their memory back after a while.
    if (m_backdrop && m_frame > m_backdropUsedFrame + kVariantIdle) {
        SDL_DestroyTexture(m_backdrop);
        m_backdrop = nullptr;
        m_backdropKept = 0;
    }
    if (m_frame % 64 == 0)
        for (Variant& v : m_variants)
            if (v.texture && v.used + kVariantIdle < m_frame) dropVariant(v);
    // The clear waits for the first copies: when opaque ones cover the game's area, it is skipped.
    m_clearPending = true;
    m_leadCount = 0;
    m_partial = false;
    // A backdrop the last frame said as well is kept from this one, which is then drawn whole.
    const bool keepingBackdrop = m_backdropCalls > 0 && !m_backdropShown && backdropSeenLastFrame();
    if (m_changedSaid && !keepingBackdrop && m_software && m_presented && m_haveViewport && outputWidth() == m_presentedW &&
        outputHeight() == m_presentedH && sameRect(m_viewport, m_presentedViewport)) {
        const SDL_Rect v = viewportClip();
        m_parts.clear();
        int64_t pixels = 0;
        for (const RectF& r : m_changedAreas) {
            const int x0 = std::max(int(std::floor(r.x)) - kPartSlack, v.x);
            const int y0 = std::max(int(std::floor(r.y)) - kPartSlack, v.y);
            const int x1 = std::min(int(std::ceil(r.x + r.w)) + kPartSlack, v.x + v.w);
            const int y1 = std::min(int(std::ceil(r.y + r.h)) + kPartSlack, v.y + v.h);
            if (x1 <= x0 || y1 <= y0) continue;
            m_parts.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        // Apart: a call is blended into each part it meets, and twice where two overlapped.
        uniteOverlapping(m_parts);
        for (const SDL_Rect& p : m_parts) pixels += int64_t(p.w) * p.h;
        // Most of the area changing, one full frame costs less than drawing the parts.
        m_partial = pixels * 10 < int64_t(v.w) * v.h * 6;
        m_framesInParts += m_partial;
    }
    m_changedSaid = false;
    if (m_haveViewport) {
        const SDL_Rect clip = viewportClip();
        SDL_RenderSetClipRect(m_renderer, &clip);
    }
    m_drawnSinceBegin = false;
}

void SdlRenderer::setChangedAreas(std::span<const RectF> areas) {
    m_changedSaid = true;
    m_changedAreas.assign(areas.begin(), areas.end());
}

void SdlRenderer::setViewport(const RectF& viewport) {
    const bool same = m_haveViewport && sameRect(viewport, m_viewport);
    if (same) return;  // beginFrame has cleared for this viewport already
    // Either order of beginFrame and setViewport gives the same picture; once something is drawn
    // the viewport only moves the clip.
    if (m_drawnSinceBegin) flushLead();
    m_viewport = viewport;
    m_haveViewport = true;
    m_partial = false;  // another game's area: the last frame is no base to draw on
    const SDL_Rect clip = viewportClip();
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, uint8_t r, uint8_t g, uint8_t b) {
    if (m_clearPending && m_leadCount < kMaxLead) {
        m_lead[m_leadCount++] = {t, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, r, g, b};
        return;
    }
    flushLead();
    SDL_SetTextureColorMod(t, r, g, b);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(m_renderer, t, &src, &dst);
}

void SdlRenderer::stretch(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, int mirror) {
    if (m_clearPending && m_leadCount < kMaxLead) {
        m_lead[m_leadCount++] = {t, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, 255, 255, 255, true, mirror};
        return;
    }
    flushLead();
    const LeadCopy c{t, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, 255, 255, 255, true, mirror};
    stretchNow(&c, 1);
}

SDL_Surface* SdlRenderer::targetSurface() const {
    // A window's renderer draws into the window's surface; an offscreen one into the surface it
    // was made for, which is then what `m_target` holds.
    if (SDL_Window* w = SDL_RenderGetWindow(m_renderer)) return SDL_GetWindowSurface(w);
    return static_cast<SDL_Surface*>(m_target.get());
}

template <class Blit>
bool SdlRenderer::blitIntoTarget(SDL_Texture* t, uint32_t targetFormat, Blit&& blit) {
    SDL_RenderFlush(m_renderer);  // what came before lies under it
    SDL_Surface* out = targetSurface();
    if (!out || out->format->format != targetFormat || SDL_LockSurface(out) != 0) return false;
    void* pixels = nullptr;
    int pitch = 0;
    bool drawn = false;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        const SDL_Rect clip = targetClip(out);
        drawn = blit(PixelRows{static_cast<uint8_t*>(pixels), pitch}, PixelRows{static_cast<uint8_t*>(out->pixels), out->pitch},
                     PixelBox{clip.x, clip.y, clip.w, clip.h});
        SDL_UnlockTexture(t);
    }
    SDL_UnlockSurface(out);
    return drawn;
}

void SdlRenderer::stretchNow(const LeadCopy* copies, size_t count) {
    if (stretchIntoTarget(copies, count)) return;
    if (count > 1) {
        for (size_t i = 0; i < count; ++i) stretchNow(copies + i, 1);
        return;
    }
    // Not the target's layout after all: SDL's own scaling, slower but the same picture.
    static_assert(int(SDL_FLIP_HORIZONTAL) == kStretchMirrorX && int(SDL_FLIP_VERTICAL) == kStretchMirrorY);
    const LeadCopy& c = copies[0];
    const SDL_Rect src{c.srcX, c.srcY, c.srcW, c.srcH};
    const SDL_FRect dst{c.x, c.y, c.w, c.h};
    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.texture, 255);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyExF(m_renderer, c.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(c.mirror));
}

bool SdlRenderer::stretchIntoTarget(const LeadCopy* copies, size_t count) {
    SDL_RenderFlush(m_renderer);  // what came before lies under them
    SDL_Surface* out = targetSurface();
    if (!out || SDL_LockSurface(out) != 0) return false;
    // Each texture locked once, though tiles side by side are mostly one picture.
    SDL_Texture* locked[kMaxLead];
    size_t lockedCount = 0;
    StretchJob jobs[kMaxLead];
    bool ok = count <= kMaxLead;
    for (size_t i = 0; i < count && ok; ++i) {
        const LeadCopy& c = copies[i];
        Uint32 format = 0;
        void* pixels = nullptr;
        int pitch = 0;
        ok = SDL_QueryTexture(c.texture, &format, nullptr, nullptr, nullptr) == 0 && format == out->format->format &&
             SDL_BYTESPERPIXEL(format) == 4;
        size_t same = 0;
        while (same < i && copies[same].texture != c.texture) ++same;
        if (ok && same < i) {
            jobs[i].src = jobs[same].src;
        } else if (ok && SDL_LockTexture(c.texture, nullptr, &pixels, &pitch) == 0) {
            locked[lockedCount++] = c.texture;
            jobs[i].src = {static_cast<uint8_t*>(pixels), pitch};
        } else {
            ok = false;
        }
        // `x`, `y`, `w` and `h` hold whole pixels (drawSpriteNow rounds the edges).
        jobs[i].from = {c.srcX, c.srcY, c.srcW, c.srcH};
        jobs[i].to = {int(c.x), int(c.y), int(c.w), int(c.h)};
        jobs[i].mirror = c.mirror;
    }
    if (ok) {
        const SDL_Rect clip = targetClip(out);
        stretchRows(jobs, count, {static_cast<uint8_t*>(out->pixels), out->pitch}, {clip.x, clip.y, clip.w, clip.h},
                    m_stretchScratch);
    }
    for (size_t i = 0; i < lockedCount; ++i) SDL_UnlockTexture(locked[i]);
    SDL_UnlockSurface(out);
    return ok;
}

bool SdlRenderer::blendNow(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, const PixelTint& tint,
                           StretchedCopy* kept) {
    // SDL blends one pixel at a time, and scales a picture drawn at another size into a surface
    // it makes for that one draw; this blends four pixels at a time, after SDL's own stretch into a
    // surface kept for the next draw. Only an ARGB picture onto the window's XRGB, placed as SDL
    // places it: its edges truncated to whole pixels and, scaled, wholly inside the game's area
    // (SDL works out a copy cut by its edge its own way).
    constexpr int64_t kMostScaled = 256 * 256;
    if (!m_software || m_opaqueFormat != SDL_PIXELFORMAT_XRGB8888) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(t, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    const bool scaled = at.w != src.w || at.h != src.h;
    if (scaled && (at.w <= 0 || at.h <= 0 || int64_t(at.w) * at.h > kMostScaled)) return false;
    return blitIntoTarget(t, SDL_PIXELFORMAT_XRGB8888, [&](const PixelRows& from, const PixelRows& to, const PixelBox& clip) {
        if (!scaled) {
            blendCopy(from, {src.x, src.y, src.w, src.h}, to, at.x, at.y, clip, tint);
            return true;
        }
        // Inside the game's area a part of a frame drawn in parts clips the copy as it is, so that
        // the pixels inside the part are the whole draw's: SDL's clipped copy is sampled apart.
        const SDL_Rect area = viewportClip();
        if (at.x < area.x || at.y < area.y || at.x + at.w > area.x + area.w || at.y + at.h > area.y + area.h) return false;
        StretchedCopy& copy = kept ? *kept : m_scaled;
        // The shared surface holds whatever was drawn last: stretched again for each draw.
        const bool held = kept && copy.surface && copy.w == at.w && copy.h == at.h && SDL_RectEquals(&copy.from, &src);
        if (!held) {
            copy.w = copy.h = 0;
            if (!copy.surface || copy.surface->w < at.w || copy.surface->h < at.h) {
                int w = std::max(at.w, copy.surface ? copy.surface->w : 0), h = std::max(at.h, copy.surface ? copy.surface->h : 0);
                if (int64_t(w) * h > kMostScaled) w = at.w, h = at.h;
                copy.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
                if (!copy.surface) return false;
            }
            if (!stretchLinear(from, tw, th, src, copy.surface.get(), at.w, at.h, m_linearScratch)) return false;
            copy.from = src, copy.w = at.w, copy.h = at.h;
        }
        SDL_Surface* into = copy.surface.get();
        blendCopy({static_cast<uint8_t*>(into->pixels), into->pitch}, {0, 0, at.w, at.h}, to, at.x, at.y, clip, tint);
        return true;
    });
}

SDL_Rect SdlRenderer::targetClip(const SDL_Surface* out) const {
    const SDL_Rect bounds{0, 0, out->w, out->h};
    SDL_Rect clip = bounds, within{0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(m_renderer)) SDL_RenderGetClipRect(m_renderer, &clip);
    SDL_IntersectRect(&clip, &bounds, &within);
    return within;
}

bool SdlRenderer::enlargedInPlace(const Sprite& s, const SpriteDraw& d) const {
    // A large opaque picture drawn bigger than it is (a scene's background) is enlarged straight
    // into the output: a copy at the drawn size would cost megabytes, and SDL's own scaling is
    // several times slower.
    if (!m_software || m_opaqueFormat != SDL_PIXELFORMAT_XRGB8888 || !s.opaque || !s.texture) return false;
    if (channel(d.tint.r) != 255 || channel(d.tint.g) != 255 || channel(d.tint.b) != 255 || channel(d.tint.a) != 255)
        return false;
    const int fw = int(std::lround(d.w)), fh = int(std::lround(d.h));
    return fw >= s.width && fh >= s.height && (fw != s.width || fh != s.height) && int64_t(fw) * fh >= kEnlargedInPlace;
}

void SdlRenderer::drawSprite(const SpriteDraw& d) {
    if (backdropCall()) return;
    inParts(spriteReach(d), [&] { drawSpriteNow(d); });
    keepBackdrop();
}

void SdlRenderer::drawSpriteNow(const SpriteDraw& d) {
    auto it = m_sprites.find(d.sprite);
    if (it == m_sprites.end()) {
        Log::warnOnce("sprite-unknown", fmt::format("drawing a sprite that was never registered ({})", d.sprite));
        return;
    }
    Sprite& sprite = it->second;
    const float fill = std::clamp(d.fillX, 0.0f, 1.0f);
    if (fill <= 0 || d.w <= 0 || d.h <= 0 || d.tint.a <= 0) return;
    const float angle = std::abs(d.angleDeg) < 0.01f ? 0.0f : d.angleDeg;
    const int mirror = angle == 0 ? (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0) : 0;
    const int tw = sprite.width, th = sprite.height;
    const int srcW = std::clamp(int(std::lround(float(tw) * fill)), 1, tw);
    if (angle == 0 && enlargedInPlace(sprite, d)) {
        // The part on screen, read from the picture as it is; stretchNow mirrors it. The edges
        // are rounded, so that pictures laid side by side leave no gap.
        const float x0 = std::round(d.cx - d.w / 2), x1 = std::round(d.cx - d.w / 2 + d.w * fill);
        const float y0 = std::round(d.cy - d.h / 2), y1 = std::round(d.cy + d.h / 2);
        const SDL_Rect area = viewportClip();
        if (x1 <= float(area.x) || x0 >= float(area.x + area.w) || y1 <= float(area.y) || y0 >= float(area.y + area.h))
            return;  // nothing of it in the game's area
        m_drawnSinceBegin = true;
        stretch(sprite.texture, {d.flipX ? tw - srcW : 0, 0, srcW, th}, {x0, y0, x1 - x0, y1 - y0}, mirror);
        return;
    }
    SDL_Texture* t = spriteTexture(sprite, mirror);
    if (!t) return;
    m_drawnSinceBegin = true;
    // Mirrored, the left part of the picture on screen comes from the right of the source.
    SDL_Rect src{d.flipX ? tw - srcW : 0, 0, srcW, th};
    SDL_FRect dst{d.cx - d.w / 2, d.cy - d.h / 2, d.w * fill, d.h};
    // The pivot stays the centre of the whole sprite, so a partly filled bar turns like a full one.
    SDL_FPoint centre{d.w / 2, d.h / 2};
    if (angle == 0) {
        // A mirrored texture is already mirrored: the left of the picture on screen is its left.
        if (mirror & SDL_FLIP_HORIZONTAL) src.x = 0;
        uint8_t r = channel(d.tint.r), g = channel(d.tint.g), b = channel(d.tint.b), a = channel(d.tint.a);
        const bool tinted = r != 255 || g != 255 || b != 255 || (a != 255 && !sprite.opaque);
        const int fw = int(std::lround(d.w)), fh = int(std::lround(d.h));
        const bool scaled = fw != tw || fh != th;
        if ((scaled || tinted) && fw > 0 && fh > 0 && int64_t(fw) * fh <= 1024 * 1024) {
            VariantKey key{d.sprite, fw, fh, mirror, kNoTint};
            if (tinted)
                key.tint = uint32_t(level6(d.tint.r)) << 18 | uint32_t(level6(d.tint.g)) << 12 |
                           uint32_t(level6(d.tint.b)) << 6 | uint32_t(sprite.opaque ? 63 : level6(d.tint.a));
            if (SDL_Texture* vt = variantTexture(sprite, key)) {
                t = vt;
                if (tinted) {
                    r = g = b = 255;
                    if (!sprite.opaque) a = 255;
                }
                if (scaled) {
                    // Drawn one to one, on whole pixels.
                    src = {0, 0, std::clamp(int(std::lround(float(fw) * fill)), 1, fw), fh};
                    dst = {std::round(d.cx - float(fw) / 2), std::round(d.cy - float(fh) / 2), float(src.w), float(fh)};
                }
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
        if (sprite.opaque && a == 255) {
            copy(t, src, dst, r, g, b);
            return;
        }
        flushLead();
        if (blendNow(t, src, dst, PixelTint{r, g, b, a})) return;
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(m_renderer, t, &src, &dst);  // the software renderer's fast path
        return;
    }
    flushLead();
    // Turned: a textured quad. The software renderer's RenderCopyEx would make a
    // rotated copy of the whole picture in a fresh surface for every call.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, sprite.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
    if (backdropCall()) return;
    inParts(r, [&] { fillRectNow(r, c); });
    keepBackdrop();
}

void SdlRenderer::fillRectNow(const RectF& r, Color c) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    flushLead();
    m_drawnSinceBegin = true;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(m_renderer, &f);
}

void SdlRenderer::drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) {
    if (backdropCall()) return;
    inParts(textReach(layout, box, style), [&] { drawTextNow(utf8, layout, box, style); });
    keepBackdrop();
}

void SdlRenderer::drawTextNow(std::string_view utf8, const TextLayout& layout, const RectF& box,
                              const TextStyle& style) {
    flushLead();  // the text goes over what came before it
    TextCopy c;
    if (!m_texts->place(utf8, layout, box, style, c)) return;
    m_drawnSinceBegin = true;
    if (blendNow(c.texture, c.src, c.dst, PixelTint{255, 255, 255, c.alpha}, c.stretched)) return;
    SDL_SetTextureAlphaMod(c.texture, c.alpha);
    SDL_RenderCopyF(m_renderer, c.texture, &c.src, &c.dst);
}

TextMetrics* SdlRenderer::textMetrics() { return m_fonts.get(); }

int64_t SdlRenderer::textRasterCount() const { return m_texts->rasterCount(); }

bool SdlRenderer::capture(RgbImage& out) {
    flushLead();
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

void SdlRenderer::present() {
    flushLead();
    SDL_Window* window = m_software && m_partial ? SDL_RenderGetWindow(m_renderer) : nullptr;
    if (window) {
        // Only the parts drawn go to the display, which then copies a few rectangles instead of
        // the whole picture (what the software renderer's present would have asked for).
        SDL_RenderFlush(m_renderer);
        if (SDL_UpdateWindowSurfaceRects(window, m_parts.data(), int(m_parts.size())) != 0)
            SDL_RenderPresent(m_renderer);
    } else {
        SDL_RenderPresent(m_renderer);
    }
    m_presented = true;
    m_presentedW = outputWidth();
    m_presentedH = outputHeight();
    m_presentedViewport = m_viewport;
    m_backdropCalls = 0;
    m_backdropShown = false;
}

}  // namespace engine
