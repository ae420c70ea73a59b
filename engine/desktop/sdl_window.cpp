#include "sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "program_path.hpp"
#include "sdl_gamepads.hpp"
#include "sdl_renderer.hpp"

namespace engine {

namespace {

// The error_code overloads turn a missing path into an ordinary answer: without /dev/dri the
// iterator starts at its end and the loop body never runs. Only render nodes count there, so a
// folder holding just card0 gives false.
bool hasGpuDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// Asks the GL itself who draws. Only reached when a GPU device exists: the probe loads the GL
// library, which costs tens of megabytes when it turns out to be a software one.
bool glIsHardware() {
    // A GL context needs a window to be created against, so a tiny hidden one stands in; video
    // must already be initialised.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    bool hardware = false;
    if (SDL_GLContext ctx = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        // Looked up at run time through SDL, so this code needs no GL header and no direct link to
        // the GL library.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
        // Without a name the result stays false, which sends the caller to the software renderer.
        if (name) {
            // Copied because the string belongs to the GL context, which is deleted below.
            const std::string renderer(reinterpret_cast<const char*>(name));
            hardware = renderer.find("llvmpipe") == std::string::npos &&
                       renderer.find("softpipe") == std::string::npos &&
                       renderer.find("Software") == std::string::npos &&
                       renderer.find("SWR") == std::string::npos;
            Log::info(fmt::format("GL renderer: {}", renderer));
        }
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(probe);
    SDL_GL_UnloadLibrary();
    return hardware;
}

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's set-up asks libdbus for the session bus (to hold off the screensaver). With no address
// given, no user bus listening and no dbus-launch to start one, libdbus can only fail, and it
// forks this process to find that out: 10 ms of every start under a bare X server.
bool noSessionBus() {
    if (isSet("DBUS_SESSION_BUS_ADDRESS")) return false;
    std::error_code ec;
    if (isSet("XDG_RUNTIME_DIR") && std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", ec))
        return false;
    return !onPath("dbus-launch") && ::access("/usr/bin/dbus-launch", X_OK) != 0;
}

// An environment variable set for the length of a scope; what was there before comes back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Starts SDL's video, which reads both variables only here; the programs the game starts later see
// the environment it was given. The game reads keys and never typed text, so X's input method
// needs no compose table: parsing the locale's took 15 ms of every start, and with one a dead key
// was swallowed instead of reaching the game. Where the session bus cannot be reached, an address
// that fails at once gives libdbus the same answer without the fork, and SDL does not ask again.
int initVideo() {
    const ScopedEnv compose("XCOMPOSEFILE", "/dev/null");
    std::optional<ScopedEnv> bus;
    if (noSessionBus()) bus.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

// Goes from cheapest to dearest: an explicit choice wins, then the environment, then a look at the
// device files, and only then the GL probe. LIBGL_ALWAYS_SOFTWARE set to "1" gives true at once,
// while an empty value or "0" falls through to the device checks.
bool useSoftware(RendererChoice choice) {
    if (choice == RendererChoice::Software) return true;
    if (choice == RendererChoice::Gpu) return false;
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::strcmp(forced, "0") != 0) return true;
    if (!hasGpuDevice()) return true;
    return !glIsHardware();
}

}  // namespace

// Matches exactly, case included. On unknown text `out` is left untouched, so a default the caller
// put there survives.
bool parseRendererChoice(std::string_view text, RendererChoice& out) {
    if (text == "auto") out = RendererChoice::Auto;
    else if (text == "software") out = RendererChoice::Software;
    else if (text == "gpu") out = RendererChoice::Gpu;
    else return false;
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowOptions& options, std::string& error) {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = requested && *requested;
    std::error_code ec;
    // Checked before SDL looks, which would otherwise fall back to its offscreen driver (a window
    // nobody sees) after the display libraries print their own complaints.
    if (!chosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !std::filesystem::exists("/dev/dri/card0", ec)) {
        error = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    if (!chosen && isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (initVideo() != 0) {
        error = fmt::format("no display to open a window on ({})", SDL_GetError());
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!chosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = fmt::format("no display to open a window on (only SDL's {} driver)", driver);
        return nullptr;
    }
    // From here on the window's deleter owns the video subsystem.
    auto quitVideo = [] {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last subsystem out also lets SDL close what it opened behind them (the session bus).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    };
    const bool software = useSoftware(options.renderer);
    // Must be set before the window exists, or the software renderer still loads the GL.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    int w = std::max(1, options.width), h = std::max(1, options.height);
    int x = int(SDL_WINDOWPOS_CENTERED), y = int(SDL_WINDOWPOS_CENTERED);
    std::optional<WindowGeometry> saved;
    if (options.geometry) {
        std::vector<WindowGeometry> displays;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
        }
        saved = fitWindowGeometry(*options.geometry, displays);
        if (!saved) Log::info("the saved window place lies off every display: the window opens centred");
    }
    SDL_Rect usable;
    if (saved) {
        x = saved->x, y = saved->y, w = saved->w, h = saved->h;
    } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
        // Keep the portrait shape on a display too short for the default size.
        w = std::max(1, w * usable.h / h);
        h = usable.h;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.mode == WindowMode::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* raw = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!raw) {
        error = fmt::format("cannot open a window ({})", SDL_GetError());
        quitVideo();
        return nullptr;
    }
    std::shared_ptr<SDL_Window> window(raw, [quitVideo](SDL_Window* win) {
        SDL_DestroyWindow(win);
        quitVideo();
    });

    SDL_Renderer* renderer = nullptr;
    bool usedSoftware = software;
    if (!software) {
        renderer = SDL_CreateRenderer(raw, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) {
            Log::warn(fmt::format("no GPU renderer ({}): drawing in software", SDL_GetError()));
            usedSoftware = true;
        }
    }
    if (!renderer) renderer = SDL_CreateRenderer(raw, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        error = fmt::format("cannot draw in the window ({})", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    self->m_software = usedSoftware;
    self->m_window = window;
    self->m_renderer = std::make_unique<SdlRenderer>(renderer, std::shared_ptr<void>(window, raw),
                                                     usedSoftware ? SDL_GetWindowPixelFormat(raw) : 0);
    // Full screen from the start: the windowed size to come back to is the saved one, if any.
    if (saved) self->m_windowed = *saved;
    self->noteGeometry();
    self->m_pads = std::make_unique<SdlGamepads>();
    Log::info(fmt::format("renderer: {}{}", info.name ? info.name : "?", self->m_vsync ? ", vsync" : ""));
    return self;
}

// Members go in reverse order of declaration, so a renderer that was never taken is released
// before this object's share of the window.
SdlWindow::~SdlWindow() = default;

void SdlWindow::noteGeometry() {
    const Uint32 flags = SDL_GetWindowFlags(m_window.get());
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    WindowGeometry g;
    SDL_GetWindowPosition(m_window.get(), &g.x, &g.y);
    SDL_GetWindowSize(m_window.get(), &g.w, &g.h);
    // A window manager places the frame where a new window asks to be, and the picture inside it
    // lower by the title bar: saving the frame's place keeps the window from creeping down each run.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(m_window.get(), &top, &left, nullptr, nullptr) == 0) {
        g.x -= left;
        g.y -= top;
    }
    if (g.w > 0 && g.h > 0) m_windowed = g;
}

std::unique_ptr<Renderer> SdlWindow::takeRenderer() { return std::move(m_renderer); }

int SdlWindow::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window.get(), &w, &h);
    return w;
}

int SdlWindow::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window.get(), &w, &h);
    return h;
}

RectF SdlWindow::viewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window.get(), &w, &h);
    return letterbox(w, h);
}

// Compares the output's shape with the reference shape and shrinks the side that is too long. With
// a 1080 x 1920 reference, an output of 1920 x 1080 is too wide: 1080 * 0.5625 = 607.5 rounds to
// 608, giving x = 656, y = 0. An output of 1080 x 2400 is too tall: h becomes 1920 and y = 240. An
// odd leftover pixel goes to the right or bottom bar.
RectF SdlWindow::letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    // Whole pixels, so the bars have crisp edges and the game's area never shimmers on resize.
    const double ratio = double(kReferenceWidth) / double(kReferenceHeight);
    int w = outputWidth, h = outputHeight;
    if (double(outputWidth) > double(outputHeight) * ratio)
        w = std::max(1, int(std::lround(double(outputHeight) * ratio)));
    else
        h = std::max(1, int(std::lround(double(outputWidth) / ratio)));
    return {float((outputWidth - w) / 2), float((outputHeight - h) / 2), float(w), float(h)};
}

// Undoes the letterbox: in the 608 x 1080 area at x = 656, pixel (960, 540) becomes (540, 960).
// Nothing is clamped, so a point in the left bar gets a negative x. An empty viewport gives the
// origin instead of dividing by zero.
Vec2 SdlWindow::toReference(Vec2 p, const RectF& v) {
    if (v.w <= 0 || v.h <= 0) return {};
    return {(p.x - v.x) * kReferenceWidth / v.w, (p.y - v.y) * kReferenceHeight / v.h};
}

// Mouse positions come in window units, which differ from pixels on a high-density display: in a
// window 540 units and 1080 pixels wide, x = 270 becomes 540.
Vec2 SdlWindow::windowToPixels(float x, float y) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_window.get(), &ww, &wh);
    SDL_GetWindowSizeInPixels(m_window.get(), &pw, &ph);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * float(pw) / float(ww), y * float(ph) / float(wh)};
}

// Maps SDL's pair of device and finger to one small id; both parts are compared because finger ids
// need only be distinct within a device. Ids count up and are not reused after a lift or a pause.
// Without `create`, an unknown finger gives -1.
int64_t SdlWindow::pointerFor(int64_t touch, int64_t finger, bool create) {
    for (const Finger& f : m_fingers)
        if (f.touch == touch && f.finger == finger) return f.pointer;
    if (!create) return -1;
    m_fingers.push_back({touch, finger, m_nextPointer++});
    return m_fingers.back().pointer;
}

void SdlWindow::dropPointer(int64_t touch, int64_t finger) {
    std::erase_if(m_fingers, [&](const Finger& f) { return f.touch == touch && f.finger == finger; });
}

void SdlWindow::pause(Input& input, std::vector<AppEvent>& out) {
    // Minimising can raise several events at once; this lets only the first one release the input
    // and report Pause.
    if (m_paused) return;
    m_paused = true;
    // A finger that lifts while the window is away would never send its up.
    input.releaseAll();
    input.setKeyboardHorizontal(0);
    // A key let go while another window has the focus would otherwise keep steering after the
    // return.
    m_keysHeld = 0;
    // A finger or mouse button still held on resume is unknown from here on, so its moves are
    // ignored until it is pressed anew.
    m_fingers.clear();
    m_mouseDown = false;
    out.push_back(AppEvent::Pause);
}

void SdlWindow::resume(std::vector<AppEvent>& out) {
    if (!m_paused) return;
    const Uint32 flags = SDL_GetWindowFlags(m_window.get());
    // Some wake-up events can come while the window is still out of sight; the game then stays
    // paused until a later one finds it visible.
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    m_paused = false;
    m_redraw = true;
    out.push_back(AppEvent::Resume);
}

// Opposite sides cancel: Left with D gives 0. Releasing A while Left is still down keeps the axis
// at -1, because each key has its own bit.
void SdlWindow::updateKeyAxis(Input& input) {
    const bool left = m_keysHeld & (kKeyLeft | kKeyA);
    const bool right = m_keysHeld & (kKeyRight | kKeyD);
    input.setKeyboardHorizontal(float(int(right) - int(left)));
}

void SdlWindow::toggleFullscreen() {
    // Asked of SDL each time instead of being remembered, so it stays right if the window's state
    // changes by other means.
    const bool full = (SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    m_redraw = true;
}

// The null pointer leaves the event in the queue for pumpEvents to read.
void SdlWindow::waitForEvents(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

std::vector<AppEvent> SdlWindow::pumpEvents(Input& input) {
    std::vector<AppEvent> out;
    const RectF view = viewport();
    auto pointer = [&](int64_t id, Vec2 pixels, PointerPhase phase) {
        input.pointer({id, toReference(pixels, view), phase});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (m_pads && m_pads->handle(e, input)) continue;
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            pause(input, out);
            out.push_back(AppEvent::Quit);
            break;
        case SDL_APP_DIDENTERBACKGROUND: pause(input, out); break;
        case SDL_APP_DIDENTERFOREGROUND: resume(out); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_FOCUS_LOST: pause(input, out); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_FOCUS_GAINED: resume(out); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                noteGeometry();
                m_redraw = true;
                break;
            case SDL_WINDOWEVENT_MOVED: noteGeometry(); break;
            case SDL_WINDOWEVENT_EXPOSED: m_redraw = true; break;
            default: break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (m_paused || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const bool down = e.type == SDL_FINGERDOWN;
            const int64_t id = pointerFor(e.tfinger.touchId, e.tfinger.fingerId, down);
            if (id < 0) break;
            // Finger positions are fractions of the window.
            const Vec2 px{e.tfinger.x * float(pixelWidth()), e.tfinger.y * float(pixelHeight())};
            const PointerPhase phase = down ? PointerPhase::Down
                                       : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                : PointerPhase::Move;
            pointer(id, px, phase);
            if (phase == PointerPhase::Up) dropPointer(e.tfinger.touchId, e.tfinger.fingerId);
            break;
        }
        // Mouse events that SDL made up from a touch were already handled as the finger.
        case SDL_MOUSEBUTTONDOWN:
            if (m_paused || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            m_mouseDown = true;
            pointer(0, windowToPixels(float(e.button.x), float(e.button.y)), PointerPhase::Down);
            break;
        case SDL_MOUSEMOTION:
            if (!m_mouseDown || e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer(0, windowToPixels(float(e.motion.x), float(e.motion.y)), PointerPhase::Move);
            break;
        case SDL_MOUSEBUTTONUP:
            if (!m_mouseDown || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            m_mouseDown = false;
            pointer(0, windowToPixels(float(e.button.x), float(e.button.y)), PointerPhase::Up);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e, input); break;
        default: break;
        }
    }
    if (m_pads) m_pads->update(input, m_paused);
    return out;
}

void SdlWindow::handleKey(const SDL_Event& e, Input& input) {
    const SDL_Scancode sc = e.key.keysym.scancode;
    const unsigned bit = sc == SDL_SCANCODE_LEFT    ? kKeyLeft
                         : sc == SDL_SCANCODE_RIGHT ? kKeyRight
                         : sc == SDL_SCANCODE_A     ? kKeyA
                         : sc == SDL_SCANCODE_D     ? kKeyD
                                                    : 0;
    if (bit) {
        if (e.type == SDL_KEYDOWN) m_keysHeld |= bit;
        else m_keysHeld &= ~bit;
        updateKeyAxis(input);
    }
    if (e.type != SDL_KEYDOWN) return;
    // The arrows also move the UI focus, held down they move it again.
    if (sc == SDL_SCANCODE_LEFT) input.pressNav(NavKey::Left);
    if (sc == SDL_SCANCODE_RIGHT) input.pressNav(NavKey::Right);
    if (sc == SDL_SCANCODE_UP) input.pressNav(NavKey::Up);
    if (sc == SDL_SCANCODE_DOWN) input.pressNav(NavKey::Down);
    if (e.key.repeat) return;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) input.pressBack();
    else if (sc == SDL_SCANCODE_F11 || (enter && alt)) toggleFullscreen();
    else if (enter || sc == SDL_SCANCODE_SPACE) input.pressNav(NavKey::Confirm);
    else if (sc == SDL_SCANCODE_P) input.pressPause();
}

}  // namespace engine
