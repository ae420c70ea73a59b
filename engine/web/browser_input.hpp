#pragma once
// Touches, the mouse and keys on the page, through Emscripten's html5.h callbacks, into the engine's
// Input in reference pixels (1080 x 1920) through the letterbox. Browsers follow a touch with made-up
// mouse events; mouse events within kTouchMouseGapMs of a touch are ignored, so a tap is one tap.
// The Back key is Escape (and the browser's own back navigation, which the host turns into Back).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/render.hpp"

namespace engine {

class BrowserInput final {
public:
    static constexpr double kTouchMouseGapMs = 800;

    // The canvas's size on the page (CSS pixels) and of its backing store (output pixels).
    struct CanvasSize {
        double cssWidth = 0, cssHeight = 0;
        int outputWidth = 0, outputHeight = 0;
    };

    // Listens on the canvas with this CSS selector ("#canvas"); `size` is asked at each event.
    BrowserInput(Input& input, std::function<CanvasSize()> size, const char* canvasSelector = "#canvas");
    ~BrowserInput();
    BrowserInput(const BrowserInput&) = delete;
    BrowserInput& operator=(const BrowserInput&) = delete;

    // Lifts every finger and key (the page was hidden or lost focus).
    void releaseAll();
    // While paused, events are dropped.
    void setPaused(bool paused) { m_paused = paused; }

    // A position on the canvas in CSS pixels, in reference pixels: through the backing store's scale
    // and the game's 9:16 area, the way the renderer letterboxes.
    static Vec2 toReference(double cssX, double cssY, const CanvasSize& size);

    // For the html5 callbacks.
    bool onTouch(int type, long id, long clientX, long clientY, double now);
    bool onMouse(int type, int button, long clientX, long clientY, double now);
    bool onKey(int type, const char* code, bool repeat);
    void onBlur() { releaseAll(); }

private:
    struct Finger {
        long id = 0;
        int64_t pointer = 0;
    };
    Vec2 clientToReference(long clientX, long clientY) const;
    void updateKeyAxis();

    static constexpr unsigned kKeyLeft = 1, kKeyRight = 2, kKeyA = 4, kKeyD = 8;

    Input& m_input;
    std::function<CanvasSize()> m_size;
    const char* m_selector;
    std::vector<Finger> m_fingers;
    int64_t m_nextPointer = 1;  // 0 is the mouse
    double m_lastTouchMs = -1e9;
    bool m_mouseDown = false;
    unsigned m_keysHeld = 0;
    bool m_paused = false;
};

}  // namespace engine
