/*
 * Turns a laid-out text into a texture once, keeps it in a bounded cache, and works out where and
 * how large to draw it. A call to place picks a raster size, has find look the picture up by text,
 * line breaks, size, colours, outline and alignment, and gets back an entry that rasterise has
 * filled at some point. The entry's texture is in raster pixels; place scales it to the drawn size
 * and fits it to the box. Opacity, position and scale are not part of the cached picture, so a
 * text that fades or moves reuses its texture.
 */
#include "text_pictures.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "font_metrics.hpp"

namespace engine {

namespace {

// Enough for every label of the busiest screen with room to spare; a steady screen never evicts.
constexpr size_t kMaxPictures = 96;
// The baseline sits this far below the middle of its line, in font sizes: capitals, digits and CJK
// characters then sit centred on the line.
constexpr float kBaselineBelowMiddle = 0.37f;

// Rounds and clamps before the cast, which would otherwise wrap: 0.5 gives 128, and 1.2 gives 306,
// held to 255.
Uint8 channel(float v) { return Uint8(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

// Alpha is left out on purpose: pictures are rasterised opaque and place passes the alpha on with
// each copy.
uint32_t rgbKey(Color c) {
    return uint32_t(channel(c.r)) << 16 | uint32_t(channel(c.g)) << 8 | uint32_t(channel(c.b));
}

SDL_Color sdlColor(uint32_t rgb) { return SDL_Color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255}; }

// Text is rasterised at a few sizes only and scaled by at most 3 % when drawn, so a window being
// resized does not rasterise for every pixel size.
int fontBucket(float size) {
    const double s = std::max(1.0, double(size));
    if (s <= 24) return int(std::lround(s));
    // Above 24 the sizes go in steps of 6 %: for 40, log(40/24)/log(1.06) is 8.77, rounded to 9,
    // and 24 * 1.06^9 is 40.5, so the raster size is 41.
    const double step = std::log(1.06);
    return int(std::lround(24.0 * std::exp(std::round(std::log(s / 24.0) / step) * step)));
}

// The result depends on the order of the values mixed in. A collision does no harm, since find
// compares the fields themselves after a hash match.
uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

}  // namespace

TextPictures::TextPictures(SDL_Renderer* renderer, FontMetrics& fonts, bool streaming)
    : m_renderer(renderer), m_fonts(fonts), m_streaming(streaming) {
    // The list never grows past this, so adding a picture never moves the others, and the pointers
    // that find and place hand out into an entry stay good.
    m_pictures.reserve(kMaxPictures);
    m_hashes.reserve(kMaxPictures);
}

// Has to run while the renderer still exists, because SDL destroys a renderer's textures along
// with it.
TextPictures::~TextPictures() {
    for (Picture& p : m_pictures)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

// Returns the cached picture or makes one, in a new slot or in that of the least recently used.
// The texture may be null in the result, when nothing could be drawn; that entry is cached too, so
// the attempt is not repeated on each call. Divides by style.size, which place has checked to be
// above zero.
TextPictures::Picture* TextPictures::find(std::string_view utf8, const TextLayout& layout, int pixelSize,
                                          const TextStyle& style) {
    const uint32_t color = rgbKey(style.color);
    // The outline in whole raster pixels, at least 1: a width of 2 at size 40, rasterised at 41,
    // is 2.05 and becomes 2.
    const int outline = style.outline ? std::max(1, int(std::lround(style.outlineWidth * float(pixelSize) / style.size))) : 0;
    const uint32_t outlineColor = style.outline ? rgbKey(style.outlineColor) : 0;
    uint64_t h = std::hash<std::string_view>{}(utf8);
    h = mix(h, uint64_t(pixelSize));
    h = mix(h, color);
    h = mix(h, outlineColor);
    h = mix(h, uint64_t(outline));
    h = mix(h, uint64_t(style.align));
    // The same text wrapped at other places is another picture.
    for (const TextLine& l : layout.lines) h = mix(mix(h, l.begin), l.end);
    auto sameLines = [&](const Picture& p) {
        if (p.breaks.size() != 2 * layout.lines.size()) return false;
        for (size_t i = 0; i < layout.lines.size(); ++i)
            if (p.breaks[2 * i] != layout.lines[i].begin || p.breaks[2 * i + 1] != layout.lines[i].end) return false;
        return true;
    };
    // The hashes alone: after a frame's background the pictures are out of the cache.
    for (size_t i = 0; i < m_hashes.size(); ++i) {
        if (m_hashes[i] != h) continue;
        Picture& p = m_pictures[i];
        if (p.pixelSize != pixelSize || p.color != color || p.outline != outline ||
            p.outlineColor != outlineColor || p.align != style.align || p.text != utf8 || !sameLines(p))
            continue;
        p.lastUsed = ++m_useCounter;
        return &p;
    }
    Picture* slot = nullptr;
    if (m_pictures.size() < kMaxPictures) {
        slot = &m_pictures.emplace_back();
        m_hashes.push_back(h);
    } else {
        slot = &*std::min_element(m_pictures.begin(), m_pictures.end(),
                                  [](const Picture& a, const Picture& b) { return a.lastUsed < b.lastUsed; });
        // The texture and the stretched copy both show the old text, so they go before the slot is
        // reused. The hash is replaced at the same index, as m_hashes runs parallel to m_pictures.
        if (slot->texture) SDL_DestroyTexture(slot->texture);
        slot->stretched = {};
        m_hashes[size_t(slot - m_pictures.data())] = h;
    }
    slot->text.assign(utf8);
    slot->breaks.clear();
    for (const TextLine& l : layout.lines) {
        slot->breaks.push_back(l.begin);
        slot->breaks.push_back(l.end);
    }
    slot->pixelSize = pixelSize;
    slot->color = color;
    slot->outline = outline;
    slot->outlineColor = outlineColor;
    slot->align = style.align;
    slot->texture = nullptr;
    slot->width = slot->height = 0;
    slot->blockWidth = slot->top = 0;
    slot->lastUsed = ++m_useCounter;
    rasterise(*slot);
    return slot;
}

// Renders each line to a surface, stacks them on one canvas and uploads that as the texture.
// Expects p.texture to be null on entry and leaves it so on failure.
void TextPictures::rasterise(Picture& p) {
    ++m_rasters;
    // Outlined text is the game's titles and counters; the bold face keeps the letters readable
    // inside the outline.
    const bool bold = p.outline > 0;
    const size_t n = p.breaks.size() / 2;
    std::vector<SDL_Surface*> fills(n, nullptr), outlines(n, nullptr);
    // The copy gives SDL_ttf the terminating zero it needs; the pointer holds only until the next
    // call.
    auto lineText = [&](size_t i) -> const char* {
        m_line.assign(p.text, p.breaks[2 * i], p.breaks[2 * i + 1] - p.breaks[2 * i]);
        return m_line.c_str();
    };
    TTF_Font* face = m_fonts.face(p.text, bold, p.pixelSize, 0);
    if (!face) return;
    const int ascent = TTF_FontAscent(face);
    // An empty line has no surface, but keeps its height because the tops are computed from the
    // line's index.
    for (size_t i = 0; i < n; ++i)
        if (p.breaks[2 * i + 1] > p.breaks[2 * i]) fills[i] = TTF_RenderUTF8_Blended(face, lineText(i), sdlColor(p.color));
    if (p.outline > 0) {
        TTF_Font* outer = m_fonts.face(p.text, bold, p.pixelSize, p.outline);
        for (size_t i = 0; outer && i < n; ++i)
            if (fills[i]) outlines[i] = TTF_RenderUTF8_Blended(outer, lineText(i), sdlColor(p.outlineColor));
    }
    // Where each line's picture goes: its baseline a fixed distance below the middle of its line.
    const float pitch = kLineHeight * float(p.pixelSize);
    const int o = p.outline;
    int blockW = 0;
    float minY = 0, maxY = 0;
    bool any = false;
    std::vector<int> tops(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!fills[i]) continue;
        blockW = std::max(blockW, fills[i]->w);
        tops[i] = int(std::lround((float(i) + 0.5f) * pitch + kBaselineBelowMiddle * float(p.pixelSize))) - ascent;
        // The outline's margin is counted here above and below, so the canvas adds it only to the
        // width.
        const float y0 = float(tops[i] - o), y1 = float(tops[i] + fills[i]->h + o);
        minY = any ? std::min(minY, y0) : y0;
        maxY = any ? std::max(maxY, y1) : y1;
        any = true;
    }
    SDL_Surface* canvas = nullptr;
    if (any) {
        const int w = blockW + 2 * o, h = int(std::ceil(maxY - minY));
        canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    if (canvas) {
        // Transparent in the colour of what lies underneath, so blending the letters' soft edges
        // over it keeps their colour.
        const uint32_t under = o > 0 ? p.outlineColor : p.color;
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, Uint8(under >> 16), Uint8(under >> 8), Uint8(under), 0));
        // Moves the highest pixel to row 0. If the first line starts 3 pixels above the block, oy
        // is 3, and place takes it off again through p.top.
        const int oy = -int(minY);
        auto xOf = [&](size_t i) {
            const int slack = blockW - fills[i]->w;
            return o + (p.align == TextAlign::Left ? 0 : p.align == TextAlign::Right ? slack : slack / 2);
        };
        // All outlines go down before any letters, so one line's outline cannot cover the letters
        // of its neighbour.
        for (size_t i = 0; i < n; ++i) {
            if (!outlines[i]) continue;
            SDL_SetSurfaceBlendMode(outlines[i], SDL_BLENDMODE_BLEND);
            SDL_Rect at{xOf(i) - o, oy + tops[i] - o, outlines[i]->w, outlines[i]->h};
            SDL_BlitSurface(outlines[i], nullptr, canvas, &at);
        }
        for (size_t i = 0; i < n; ++i) {
            if (!fills[i]) continue;
            SDL_SetSurfaceBlendMode(fills[i], SDL_BLENDMODE_BLEND);
            SDL_Rect at{xOf(i), oy + tops[i], fills[i]->w, fills[i]->h};
            SDL_BlitSurface(fills[i], nullptr, canvas, &at);
        }
        p.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                      m_streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, canvas->w, canvas->h);
        if (p.texture && SDL_UpdateTexture(p.texture, nullptr, canvas->pixels, canvas->pitch) != 0) {
            SDL_DestroyTexture(p.texture);
            p.texture = nullptr;
        }
        p.width = canvas->w;
        p.height = canvas->h;
        p.blockWidth = float(blockW);
        p.top = float(oy);
        SDL_FreeSurface(canvas);
        if (!p.texture) Log::warnOnce("text-texture", fmt::format("cannot make a text texture: {}", SDL_GetError()));
    } else if (any) {
        Log::warnOnce("text-render", fmt::format("cannot draw a text: {}", SDL_GetError()));
    }
    for (SDL_Surface* s : fills)
        if (s) SDL_FreeSurface(s);
    for (SDL_Surface* s : outlines)
        if (s) SDL_FreeSurface(s);
    if (p.texture) {
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    }
}

// Returns false and leaves `out` untouched when there is nothing to draw. The texture and
// stretched copy it hands out belong to the cache, and a later call may evict them.
bool TextPictures::place(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style,
                         TextCopy& out) {
    if (utf8.empty() || layout.lines.empty() || layout.size <= 0 || style.size <= 0 || style.scale <= 0 ||
        style.color.a <= 0 || !m_fonts.available())
        return false;
    const int px = fontBucket(style.size);
    Picture* p = find(utf8, layout, px, style);
    if (!p || !p->texture) return false;
    // From raster pixels to drawn ones: size 40 at scale 1.5 from a raster of 41 gives 60 / 41,
    // about 1.46.
    const float k = style.size * style.scale / float(px);
    // A raster at a small size can come out a little wider than the layout measured (hinting): a
    // text laid out to fit is narrowed to its box rather than drawn past it.
    float kx = k;
    const float laidW = layout.width * style.size / layout.size * style.scale;
    // Narrows only the width, and only if the layout itself fitted. With a box of 100, a layout of
    // 99 and a raster drawn 103 wide, the text shrinks to 100; one laid out wider than its box
    // keeps its width.
    if (box.w > 0 && p->blockWidth * k > box.w + 0.5f && laidW <= box.w + 0.5f) kx = box.w / p->blockWidth;
    const float blockW = p->blockWidth * kx;
    const float blockH = float(layout.lines.size()) * kLineHeight * style.size * style.scale;
    float x = box.x + (box.w - blockW) / 2;
    if (style.align == TextAlign::Left) x = box.x;
    if (style.align == TextAlign::Right) x = box.x + box.w - blockW;
    const float y = box.y + (box.h - blockH) / 2;
    // The outline may stick out of the box; the letters themselves line up with its edges.
    SDL_FRect dst{x - float(p->outline) * kx, y - p->top * k, float(p->width) * kx, float(p->height) * k};
    SDL_Rect src{0, 0, p->width, p->height};
    if (style.clip) {
        const float x0 = std::max(dst.x, box.x), y0 = std::max(dst.y, box.y);
        const float x1 = std::min(dst.x + dst.w, box.x + box.w), y1 = std::min(dst.y + dst.h, box.y + box.h);
        if (x1 <= x0 || y1 <= y0) return false;
        const float sx = float(p->width) / dst.w, sy = float(p->height) / dst.h;
        // The start rounds down and the end up, so partly visible source pixels are kept, and at
        // least one remains. A picture 100 wide drawn 50 wide, with 10 cut off at the left, starts
        // at source column 20.
        src = {int((x0 - dst.x) * sx), int((y0 - dst.y) * sy), 0, 0};
        src.w = std::max(1, std::min(p->width, int(std::ceil((x1 - dst.x) * sx))) - src.x);
        src.h = std::max(1, std::min(p->height, int(std::ceil((y1 - dst.y) * sy))) - src.y);
        dst = {x0, y0, x1 - x0, y1 - y0};
    }
    out = {p->texture, src, dst, channel(style.color.a), &p->stretched};
    return true;
}

}  // namespace engine
