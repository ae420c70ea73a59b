#pragma once
// The desktop window: a portrait, resizable window with the game's 9:16 area letterboxed inside
// it, its renderer, and the translation of SDL's events into touches, keys and lifecycle events.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.hpp"
#include "engine/platform.hpp"
#include "engine/render.hpp"
#include "window_state.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// Which SDL renderer draws. Auto takes the GPU only when the GL is hardware: a software GL costs
// several times the memory and processor time of SDL's own software renderer.
enum class RendererChoice { Auto, Software, Gpu };
bool parseRendererChoice(std::string_view text, RendererChoice& out);  // "auto", "software", "gpu"

enum class WindowMode { Windowed, Fullscreen };

struct WindowOptions {
    int width = 540;
    int height = 960;
    WindowMode mode = WindowMode::Windowed;
    RendererChoice renderer = RendererChoice::Auto;
    std::string title;
    // The size and place of the last run; used when it fits on a display, else the window is centred.
    std::optional<WindowGeometry> geometry;
};

class SdlGamepads;

class SdlWindow final {
public:
    // Null with `error` set when there is no display (or SDL cannot make a window or renderer).
    static std::unique_ptr<SdlWindow> create(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The window's renderer; handed out once (null afterwards). It may outlive the window object.
    std::unique_ptr<Renderer> takeRenderer();
    // True when the renderer says presenting waits for the display (VsyncWatch checks that it
    // does); otherwise the caller caps the frame rate.
    bool vsync() const { return m_vsync; }
    bool softwareRenderer() const { return m_software; }

    // The output in real pixels (larger than the window's size on a high-density display).
    int pixelWidth() const;
    int pixelHeight() const;
    // The largest 9:16 rectangle centred in the output, in output pixels.
    RectF viewport() const;
    static RectF letterbox(int outputWidth, int outputHeight);
    // An output pixel position in the canvas's reference pixels (1080 x 1920) of `viewport`.
    static Vec2 toReference(Vec2 outputPixel, const RectF& viewport);

    // Feeds every pending SDL event to `input` and returns the lifecycle events among them, each
    // once: Pause when the window is minimised, hidden or loses focus (all touches lift), Resume
    // when it comes back, and Pause then Quit when it is closed.
    std::vector<AppEvent> pumpEvents(Input& input);
    // Sleeps until an event arrives or `timeoutMs` passes (a paused game need not spin).
    void waitForEvents(int timeoutMs);
    // True once after the window was resized or uncovered: the screen must be drawn again.
    bool takeRedrawRequest() { return std::exchange(m_redraw, false); }
    bool paused() const { return m_paused; }
    void toggleFullscreen();
    // The window's size and place when it last was not full screen (what the next run opens with).
    WindowGeometry windowedGeometry() const { return m_windowed; }

private:
    SdlWindow() = default;
    Vec2 windowToPixels(float x, float y) const;
    int64_t pointerFor(int64_t touch, int64_t finger, bool create);
    void dropPointer(int64_t touch, int64_t finger);
    void pause(Input& input, std::vector<AppEvent>& out);
    void resume(std::vector<AppEvent>& out);
    void updateKeyAxis(Input& input);
    void handleKey(const SDL_Event& e, Input& input);
    void noteGeometry();

    // The steering keys held, as bits; both keys of a side count as one.
    static constexpr unsigned kKeyLeft = 1, kKeyRight = 2, kKeyA = 4, kKeyD = 8;

    struct Finger {
        int64_t touch = 0, finger = 0, pointer = 0;
    };

    std::shared_ptr<SDL_Window> m_window;
    std::unique_ptr<Renderer> m_renderer;
    bool m_vsync = false;
    bool m_software = false;
    bool m_paused = false;
    bool m_redraw = true;
    bool m_mouseDown = false;
    unsigned m_keysHeld = 0;
    std::vector<Finger> m_fingers;
    int64_t m_nextPointer = 1;  // 0 is the mouse
    WindowGeometry m_windowed;
    std::unique_ptr<SdlGamepads> m_pads;
};

}  // namespace engine
