#pragma once
// The drawing back end on the page's canvas, through the Canvas 2D API. Sprites become canvases made
// once from their RGBA pixels (and a cached tinted copy per tint); text is the browser's own, measured
// and drawn with the phone's fonts, in the lines the engine's layout chose. The backing store follows the canvas's size on the page at up to twice the CSS
// pixels, so the picture stays sharp on high-density screens without drawing three or four times the
// pixels.
#include <cstdint>
#include <string>
#include <string_view>

#include "canvas_text_metrics.hpp"
#include "engine/render.hpp"

namespace engine {

class CanvasRenderer final : public Renderer {
public:
    static constexpr double kMaxPixelRatio = 2.0;

    // Draws on the element with this id (the page's <canvas id="canvas">).
    explicit CanvasRenderer(std::string canvasId = "canvas");
    ~CanvasRenderer() override;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Matches the backing store to the canvas's size on the page; called before each frame. True when
    // the size changed (the whole picture has to be drawn again).
    bool syncToPage();

    int outputWidth() const override { return m_width; }
    int outputHeight() const override { return m_height; }
    void registerSprite(int id, const Bitmap& image) override;
    void prepareTints(int id) override;
    void releaseSprite(int id) override;
    void beginFrame(Color clear) override;
    void setViewport(const RectF& viewport) override;
    void drawSprite(const SpriteDraw& d) override;
    void fillRect(const RectF& r, Color c) override;
    void drawText(std::string_view utf8, const TextLayout& layout, const RectF& box, const TextStyle& style) override;
    TextMetrics* textMetrics() override { return m_ready ? &m_metrics : nullptr; }
    bool capture(RgbImage& out) override;
    void present() override;

    // Forces the canvas to finish drawing what it has been given (so a timing includes the raster).
    void finish();

    // The canvas's size on the page, CSS pixels.
    double cssWidth() const { return m_cssWidth; }
    double cssHeight() const { return m_cssHeight; }

private:
    std::string m_canvasId;
    int m_width = 0, m_height = 0;
    double m_cssWidth = 0, m_cssHeight = 0;
    Color m_clear{0, 0, 0, 1};
    RectF m_viewport;
    bool m_haveViewport = false;
    bool m_drawnSinceBegin = false;
    bool m_ready = false;
    CanvasTextMetrics m_metrics;
    std::string m_lines;  // the laid-out lines of a text, joined by '\n', for the page
};

}  // namespace engine
