#include "canvas_renderer.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace engine {

namespace {

// The state the glue keeps on the JavaScript side, one per page.
EM_JS(int, pyx_canvas_init, (const char* id), {
    const canvas = document.getElementById(UTF8ToString(id));
    if (!canvas) return 0;
    // No alpha: the page behind never shows through, which spares the browser a blend per pixel.
    const ctx = canvas.getContext("2d", {alpha: false});
    if (!ctx) return 0;
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = "low";
    Module.pyxCanvas = {
        canvas: canvas,
        ctx: ctx,
        sprites: [],
        clipped: false,
        fill: "",
        font: "",
        // The frame being drawn: copies drawn in it are never dropped to make room.
        frame: 0,
        // Copies made from the sprites' canvases: tinted ones, and large ones scaled once to the size
        // they are drawn at. Each pool keeps what fits its pixel budget, by sprite, size and tint, and
        // drops the copy drawn longest ago when a new one needs the room; a steady frame makes none.
        pools: {
            tinted: {px: 0, budget: 4 << 20, entries: new Set(), scratch: null},
            scaled: {px: 0, budget: 12 << 20, entries: new Set()}
        },
        // Room for `px` more pixels in `pool`, or false when only copies of this frame are left.
        makeRoom: function(pool, px) {
            while (pool.px + px > pool.budget) {
                let oldest = null;
                for (const e of pool.entries)
                    if (e.used < this.frame && (oldest === null || e.used < oldest.used)) oldest = e;
                if (oldest === null) return false;
                this.drop(pool, oldest);
            }
            return true;
        },
        drop: function(pool, e) {
            pool.entries.delete(e);
            pool.px -= e.px;
            e.map.delete(e.key);
            e.c.width = 0;  // lets the browser free the pixels now rather than at collection
        },
        // A canvas of at least w x h for a draw that has no room for a copy of its own (reused, so it
        // adds nothing per frame either).
        scratch: function(pool, w, h) {
            const old = pool.scratch;
            if (old && old.width >= w && old.height >= h) return old;
            const c = document.createElement("canvas");
            c.width = Math.max(w, old ? old.width : 0);
            c.height = Math.max(h, old ? old.height : 0);
            pool.scratch = c;
            return c;
        },
        remember: function(pool, map, key, c, px) {
            const e = {map: map, key: key, c: c, px: px, used: this.frame};
            map.set(key, e);
            pool.entries.add(e);
            pool.px += px;
            return e;
        },
        // A copy of a sprite multiplied by a tint colour, its own alpha kept.
        tinted: function(s, r, g, b) {
            const key = (r << 16) | (g << 8) | b;
            const e = s.tints.get(key);
            if (e) {
                e.used = this.frame;
                return e.c;
            }
            const pool = this.pools.tinted;
            const room = this.makeRoom(pool, s.w * s.h);
            const t = room ? document.createElement("canvas") : this.scratch(pool, s.w, s.h);
            if (room) {
                t.width = s.w;
                t.height = s.h;
            }
            // From the sprite's own pixels, so that its half-transparent edges keep their colour.
            const src = s.pixels, px = new Uint8ClampedArray(src.length);
            for (let i = 0; i < src.length; i += 4) {
                px[i] = src[i] * r / 255;
                px[i + 1] = src[i + 1] * g / 255;
                px[i + 2] = src[i + 2] * b / 255;
                px[i + 3] = src[i + 3];
            }
            t.getContext("2d").putImageData(new ImageData(px, s.w, s.h), 0, 0);
            if (room) this.remember(pool, s.tints, key, t, s.w * s.h);
            return t;
        },
        // The sprite scaled to W x H, or null while that size is not yet steady: a size must be drawn
        // in two frames running before it gets a copy, so a panel growing in makes none.
        scaled: function(s, W, H) {
            const key = W * 65536 + H;
            const e = s.scaled.get(key);
            if (e) {
                e.used = this.frame;
                return e.c;
            }
            const seen = s.sizesSeen.get(key);
            if (seen === undefined && s.sizesSeen.size >= 16) s.sizesSeen.clear();
            s.sizesSeen.set(key, this.frame);
            if (seen !== this.frame - 1) return null;
            const pool = this.pools.scaled;
            if (!this.makeRoom(pool, W * H)) return null;
            const c = document.createElement("canvas");
            c.width = W;
            c.height = H;
            const cc = c.getContext("2d", {alpha: !s.opaque});
            cc.imageSmoothingEnabled = true;
            cc.imageSmoothingQuality = "medium";
            cc.drawImage(s.img, 0, 0, W, H);
            this.remember(pool, s.scaled, key, c, W * H);
            return c;
        },
        // The sprite's channels side by side (silhouette, red, green, blue, 2 clear pixels apart so that
        // filtering never reaches the next one), from which any tint is drawn without a copy.
        channels: function(s) {
            if (s.split !== null) return s.split;
            const w = s.w, h = s.h, pixels = s.pixels, W = 4 * w + 6;
            const ch = new Uint8ClampedArray(W * h * 4);
            for (let y = 0; y < h; y++) {
                for (let x = 0; x < w; x++) {
                    const i = (y * w + x) * 4;
                    const alpha = pixels[i + 3];
                    for (let k = 0; k < 4; k++) {
                        const o = (y * W + k * (w + 2) + x) * 4;
                        ch[o + 3] = alpha;
                        if (k > 0) ch[o + k - 1] = pixels[i + k - 1];
                    }
                }
            }
            const c = document.createElement("canvas");
            c.width = W;
            c.height = h;
            c.getContext("2d").putImageData(new ImageData(ch, W, h), 0, 0);
            s.split = c;
            return c;
        },
        // Whether a tint has been drawn at the same strength in each of the last frames, and so earns a
        // copy of its own. A fading ring or a drifting colour never is, nor a tint drawn at two strengths
        // in one frame (passing effects overlapping), and they are drawn from the channels instead: a
        // copy per passing tint would make a canvas in the middle of a match, and under load a skipped
        // frame makes no difference to it.
        tintSteady: function(s, key, a) {
            const strength = Math.round(a * 255);
            let t = s.tintsSeen.get(key);
            if (t === undefined) {
                if (s.tintsSeen.size >= 16) s.tintsSeen.clear();
                t = {frame: -2, strength: -1, run: 0};
                s.tintsSeen.set(key, t);
            }
            if (t.frame !== this.frame) {
                t.run = t.frame === this.frame - 1 && t.strength === strength ? t.run + 1 : 1;
                t.frame = this.frame;
                t.strength = strength;
            } else if (t.strength !== strength) {
                t.run = 0;
            }
            return t.run >= 8;
        },
        // Draws the sprite (or its tinted copy, `img`) at a place; with `img` null, the tint is made
        // while drawing, from the sprite's channels: its silhouette darkens what is behind by its alpha,
        // then its red, green and blue are added, each in the tint's share. That is exact for any tint
        // and needs no copy, which suits small things whose colour drifts every frame (particles).
        blit: function(s, img, sx, sw, dx, dy, dw, dh, r, g, b, a) {
            const ctx = this.ctx;
            ctx.globalAlpha = a;
            if (img !== null) {
                ctx.drawImage(img, sx, 0, sw, s.h, dx, dy, dw, dh);
                return;
            }
            const c = s.split, step = s.w + 2;
            ctx.drawImage(c, sx, 0, sw, s.h, dx, dy, dw, dh);
            ctx.globalCompositeOperation = "lighter";
            if (r > 0) {
                ctx.globalAlpha = a * r / 255;
                ctx.drawImage(c, step + sx, 0, sw, s.h, dx, dy, dw, dh);
            }
            if (g > 0) {
                ctx.globalAlpha = a * g / 255;
                ctx.drawImage(c, 2 * step + sx, 0, sw, s.h, dx, dy, dw, dh);
            }
            if (b > 0) {
                ctx.globalAlpha = a * b / 255;
                ctx.drawImage(c, 3 * step + sx, 0, sw, s.h, dx, dy, dw, dh);
            }
            ctx.globalCompositeOperation = "source-over";
        },
        forget: function(s) {
            for (const e of Array.from(s.tints.values())) this.drop(this.pools.tinted, e);
            for (const e of Array.from(s.scaled.values())) this.drop(this.pools.scaled, e);
        }
    };
    return 1;
});

// Sets the backing store to the canvas's CSS size times the device pixel ratio (at most `maxRatio`).
// Writes the backing width and height and the CSS width and height; returns 1 when the size changed.
EM_JS(int, pyx_canvas_sync, (double maxRatio, double* out), {
    const R = Module.pyxCanvas;
    const c = R.canvas;
    const cssW = c.clientWidth || window.innerWidth;
    const cssH = c.clientHeight || window.innerHeight;
    const ratio = Math.min(window.devicePixelRatio || 1, maxRatio);
    const w = Math.max(1, Math.round(cssW * ratio));
    const h = Math.max(1, Math.round(cssH * ratio));
    let changed = 0;
    if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        // A new size resets the context's state.
        R.clipped = false;
        R.fill = "";
        R.font = "";
        R.ctx.imageSmoothingEnabled = true;
        R.ctx.imageSmoothingQuality = "low";
        changed = 1;
    }
    HEAPF64[(out >> 3) + 0] = w;
    HEAPF64[(out >> 3) + 1] = h;
    HEAPF64[(out >> 3) + 2] = cssW;
    HEAPF64[(out >> 3) + 3] = cssH;
    return changed;
});

// A sprite with no transparent pixel goes on a canvas without alpha, which the browser then copies
// without blending (the backgrounds cover the whole screen every frame).
EM_JS(void, pyx_canvas_register, (int id, const uint8_t* rgba, int w, int h, int opaque), {
    const R = Module.pyxCanvas;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice();
    const img = document.createElement("canvas");
    img.width = w;
    img.height = h;
    img.getContext("2d", {alpha: !opaque}).putImageData(new ImageData(pixels, w, h), 0, 0);
    // Small sprites keep their channels from the start; others when the content says they are drawn
    // in changing tints (CanvasRenderer::prepareTints), or else on their first tinted draw.
    const s = {img: img, pixels: pixels, split: null, w: w, h: h, opaque: !!opaque, tints: new Map(), scaled: new Map(),
               sizesSeen: new Map(), tintsSeen: new Map()};
    if (w * h <= 64 * 64) R.channels(s);
    if (R.sprites[id]) R.forget(R.sprites[id]);
    R.sprites[id] = s;
});

EM_JS(void, pyx_canvas_prepare_tints, (int id), {
    const R = Module.pyxCanvas;
    if (R.sprites[id]) R.channels(R.sprites[id]);
});

EM_JS(void, pyx_canvas_release, (int id), {
    const R = Module.pyxCanvas;
    if (R.sprites[id]) R.forget(R.sprites[id]);
    delete R.sprites[id];
});

EM_JS(void, pyx_canvas_begin, (), { Module.pyxCanvas.frame++; });

EM_JS(void, pyx_canvas_unclip, (), {
    const R = Module.pyxCanvas;
    if (R.clipped) {
        R.ctx.restore();
        R.clipped = false;
        R.fill = "";
        R.font = "";
    }
    R.ctx.setTransform(1, 0, 0, 1, 0, 0);
    R.ctx.globalAlpha = 1;
});

EM_JS(void, pyx_canvas_clip, (int x, int y, int w, int h), {
    const R = Module.pyxCanvas;
    R.ctx.save();
    R.ctx.beginPath();
    R.ctx.rect(x, y, w, h);
    R.ctx.clip();
    R.clipped = true;
});

EM_JS(void, pyx_canvas_fill, (double x, double y, double w, double h, int r, int g, int b, double a), {
    const R = Module.pyxCanvas;
    const style = "rgb(" + r + "," + g + "," + b + ")";
    if (R.fill !== style) {
        R.ctx.fillStyle = style;
        R.fill = style;
    }
    R.ctx.globalAlpha = a;
    R.ctx.fillRect(x, y, w, h);
});

EM_JS(void, pyx_canvas_sprite,
      (int id, double cx, double cy, double w, double h, double angleDeg, int r, int g, int b, double a, int flipX,
       int flipY, double fill),
      {
          const R = Module.pyxCanvas;
          const s = R.sprites[id];
          if (!s) return;
          const sw = Math.min(s.w, Math.max(1, Math.round(s.w * fill)));
          // Mirrored, the left part of the picture on screen comes from the right of the source.
          const sx = flipX ? s.w - sw : 0;
          const dw = w * fill;
          // Small on screen, a tint is drawn from the channels; larger, from a kept tinted copy once the
          // tint is steady (the UI's colours), since the channels take four draws.
          let img = s.img;
          if (r < 255 || g < 255 || b < 255) {
              const key = (r << 16) | (g << 8) | b;
              if (s.split !== null && dw * h <= 160 * 160) img = null;
              else if (s.tints.has(key) || R.tintSteady(s, key, a)) img = R.tinted(s, r, g, b);
              else {
                  R.channels(s);
                  img = null;
              }
          }
          const ctx = R.ctx;
          if (angleDeg === 0 && !flipX && !flipY) {
              // A large sprite drawn much bigger than its pixels (a background) is scaled once and then
              // copied pixel for pixel: filtering a whole screen every frame is most of a frame's raster.
              if (fill >= 1 && img === s.img && w * h > 40000 && (w > 1.5 * s.w || h > 1.5 * s.h)) {
                  const scaled = R.scaled(s, Math.round(w), Math.round(h));
                  if (scaled) {
                      ctx.globalAlpha = a;
                      ctx.drawImage(scaled, Math.round(cx - w / 2), Math.round(cy - h / 2));
                      return;
                  }
              }
              R.blit(s, img, sx, sw, cx - w / 2, cy - h / 2, dw, h, r, g, b, a);
              return;
          }
          // The pivot stays the centre of the whole sprite, so a partly filled bar turns like a full one.
          ctx.translate(cx, cy);
          if (angleDeg !== 0) ctx.rotate(angleDeg * Math.PI / 180);
          ctx.translate(-w / 2 + dw / 2, 0);
          ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
          R.blit(s, img, sx, sw, -dw / 2, -h / 2, dw, h, r, g, b, a);
          ctx.setTransform(1, 0, 0, 1, 0, 0);
      });

// Draws the lines of a laid-out text (joined by '\n') as a block centred on the box, each line aligned
// in it. A line drawn wider than the layout measured (the face at another size) is narrowed to the
// box by fillText's maxWidth, as long as the layout made it fit.
EM_JS(void, pyx_canvas_text,
      (const char* utf8, int length, double x, double y, double w, double h, double size, double lineHeight,
       int r, int g, int b, double a, int align, int bold, int outline, int or_, int og, int ob, double outlineWidth,
       double maxWidth, int clip),
      {
          const R = Module.pyxCanvas;
          const ctx = R.ctx;
          const lines = UTF8ToString(utf8, length).split(String.fromCharCode(10));
          const font = Module.pyxText.font(bold, size.toFixed(2));
          if (clip) {
              ctx.save();
              ctx.beginPath();
              ctx.rect(x, y, w, h);
              ctx.clip();
          }
          if (R.font !== font) {
              ctx.font = font;
              R.font = font;
          }
          const top = y + (h - lineHeight * lines.length) / 2;
          let ax = x + w / 2;
          ctx.textAlign = "center";
          if (align === 0) {
              ax = x;
              ctx.textAlign = "left";
          } else if (align === 2) {
              ax = x + w;
              ctx.textAlign = "right";
          }
          ctx.textBaseline = "middle";
          ctx.globalAlpha = a;
          const fit = maxWidth > 0 ? maxWidth : undefined;
          if (outline) {
              ctx.strokeStyle = "rgb(" + or_ + "," + og + "," + ob + ")";
              // The stroke is centred on the letters' edge: twice the width leaves `outlineWidth` outside.
              ctx.lineWidth = 2 * outlineWidth;
              ctx.lineJoin = "round";
              for (let i = 0; i < lines.length; i++) ctx.strokeText(lines[i], ax, top + lineHeight * (i + 0.5), fit);
          }
          const style = "rgb(" + r + "," + g + "," + b + ")";
          ctx.fillStyle = style;
          R.fill = style;
          for (let i = 0; i < lines.length; i++) ctx.fillText(lines[i], ax, top + lineHeight * (i + 0.5), fit);
          if (clip) {
              // The clip's own state goes with it: what the caches say no longer holds.
              ctx.restore();
              R.fill = "";
              R.font = "";
          }
      });

// Copies the whole canvas into `rgb` as 24-bit RGB, rows top to bottom.
EM_JS(int, pyx_canvas_capture, (uint8_t* rgb, int w, int h), {
    const R = Module.pyxCanvas;
    if (R.canvas.width !== w || R.canvas.height !== h) return 0;
    let data;
    try {
        data = R.ctx.getImageData(0, 0, w, h).data;
    } catch (e) {
        return 0;
    }
    const out = HEAPU8;
    const n = w * h;
    for (let i = 0, o = rgb; i < n; i++, o += 3) {
        out[o] = data[4 * i];
        out[o + 1] = data[4 * i + 1];
        out[o + 2] = data[4 * i + 2];
    }
    return 1;
});

EM_JS(void, pyx_canvas_finish, (), { Module.pyxCanvas.ctx.getImageData(0, 0, 1, 1); });

int channel(float v) { return int(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

}  // namespace

CanvasRenderer::CanvasRenderer(std::string canvasId) : m_canvasId(std::move(canvasId)) {
    m_ready = pyx_canvas_init(m_canvasId.c_str()) != 0;
    if (!m_ready) {
        Log::error("no canvas to draw on (#" + m_canvasId + " with a 2D context): nothing is drawn");
        return;
    }
    syncToPage();
}

CanvasRenderer::~CanvasRenderer() = default;

bool CanvasRenderer::syncToPage() {
    if (!m_ready) return false;
    double size[4] = {};
    const bool changed = pyx_canvas_sync(kMaxPixelRatio, size) != 0;
    m_width = int(size[0]);
    m_height = int(size[1]);
    m_cssWidth = size[2];
    m_cssHeight = size[3];
    return changed;
}

void CanvasRenderer::registerSprite(int id, const Bitmap& image) {
    if (!m_ready || image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return;
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    pyx_canvas_register(id, image.rgba.data(), image.width, image.height, opaque ? 1 : 0);
}

void CanvasRenderer::prepareTints(int id) {
    if (m_ready) pyx_canvas_prepare_tints(id);
}

void CanvasRenderer::releaseSprite(int id) {
    if (m_ready) pyx_canvas_release(id);
}

void CanvasRenderer::beginFrame(Color clear) {
    if (!m_ready) return;
    m_clear = clear;
    pyx_canvas_begin();
    pyx_canvas_unclip();
    if (!m_haveViewport) pyx_canvas_fill(0, 0, m_width, m_height, channel(clear.r), channel(clear.g), channel(clear.b), 1);
    m_drawnSinceBegin = false;
}

void CanvasRenderer::setViewport(const RectF& viewport) {
    if (!m_ready) return;
    m_viewport = viewport;
    m_haveViewport = true;
    // Whole pixels, so the bars have crisp edges.
    const int x0 = int(std::lround(viewport.x)), y0 = int(std::lround(viewport.y));
    const int x1 = int(std::lround(viewport.x + viewport.w)), y1 = int(std::lround(viewport.y + viewport.h));
    pyx_canvas_unclip();
    if (!m_drawnSinceBegin) {
        // The bars outside the game's area stay black whatever the scene's background is; each pixel
        // is filled once.
        if (y0 > 0) pyx_canvas_fill(0, 0, m_width, y0, 0, 0, 0, 1);
        if (y1 < m_height) pyx_canvas_fill(0, y1, m_width, m_height - y1, 0, 0, 0, 1);
        if (x0 > 0) pyx_canvas_fill(0, y0, x0, y1 - y0, 0, 0, 0, 1);
        if (x1 < m_width) pyx_canvas_fill(x1, y0, m_width - x1, y1 - y0, 0, 0, 0, 1);
        pyx_canvas_fill(x0, y0, x1 - x0, y1 - y0, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), 1);
    }
    pyx_canvas_clip(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void CanvasRenderer::drawSprite(const SpriteDraw& d) {
    const float fill = std::clamp(d.fillX, 0.0f, 1.0f);
    if (!m_ready || fill <= 0 || d.w <= 0 || d.h <= 0 || d.tint.a <= 0) return;
    // Off the game's area: nothing to draw, and no call into the page.
    const float reach = d.angleDeg == 0 ? 0 : 0.5f * std::hypot(d.w, d.h);
    const float halfW = d.angleDeg == 0 ? d.w / 2 : reach, halfH = d.angleDeg == 0 ? d.h / 2 : reach;
    if (m_haveViewport && (d.cx + halfW < m_viewport.x || d.cx - halfW > m_viewport.x + m_viewport.w ||
                           d.cy + halfH < m_viewport.y || d.cy - halfH > m_viewport.y + m_viewport.h))
        return;
    m_drawnSinceBegin = true;
    pyx_canvas_sprite(d.sprite, d.cx, d.cy, d.w, d.h, d.angleDeg, channel(d.tint.r), channel(d.tint.g),
                      channel(d.tint.b), std::clamp(double(d.tint.a), 0.0, 1.0), d.flipX, d.flipY, fill);
}

void CanvasRenderer::fillRect(const RectF& r, Color c) {
    if (!m_ready || c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    m_drawnSinceBegin = true;
    pyx_canvas_fill(r.x, r.y, r.w, r.h, channel(c.r), channel(c.g), channel(c.b), std::clamp(double(c.a), 0.0, 1.0));
}

void CanvasRenderer::drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) {
    if (!m_ready || utf8.empty() || layout.lines.empty() || layout.size <= 0 || style.size <= 0 || style.scale <= 0 ||
        style.color.a <= 0)
        return;
    m_drawnSinceBegin = true;
    m_lines.clear();
    for (const TextLine& l : layout.lines) {
        if (&l != &layout.lines.front()) m_lines += '\n';
        m_lines.append(utf8.substr(l.begin, l.end - l.begin));
    }
    const float size = style.size * style.scale;
    // The width the layout measured, in output pixels at the drawn size.
    const float laidW = layout.width * size / layout.size;
    const double maxWidth = box.w > 0 && laidW <= box.w + 0.5f ? box.w : 0;
    const int align = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? 2 : 1;
    pyx_canvas_text(m_lines.data(), int(m_lines.size()), box.x, box.y, box.w, box.h, size, kLineHeight * size,
                    channel(style.color.r), channel(style.color.g), channel(style.color.b),
                    std::clamp(double(style.color.a), 0.0, 1.0), align, style.outline ? 1 : 0, style.outline ? 1 : 0,
                    channel(style.outlineColor.r), channel(style.outlineColor.g), channel(style.outlineColor.b),
                    style.outlineWidth * style.scale, maxWidth, style.clip ? 1 : 0);
}

bool CanvasRenderer::capture(RgbImage& out) {
    if (!m_ready || m_width <= 0 || m_height <= 0) return false;
    out.width = m_width;
    out.height = m_height;
    out.rgb.resize(size_t(m_width) * size_t(m_height) * 3);
    if (pyx_canvas_capture(out.rgb.data(), m_width, m_height)) return true;
    Log::warn("cannot read the picture back from the canvas");
    return false;
}

void CanvasRenderer::present() {
    // The browser shows the canvas when the animation frame ends; only the clip is undone here.
    if (m_ready) pyx_canvas_unclip();
}

void CanvasRenderer::finish() {
    if (m_ready) pyx_canvas_finish();
}

}  // namespace engine
