/*
 * Scrolls a window under X11 by having the server copy its pixels, while SDL puts the parts that
 * changed. createX11Screen takes the display and window handles from SDL, and the screen it
 * returns loads Xlib's functions and makes a graphics context once, which every scroll then uses.
 * Pixels the server could not copy come back later as an event that lostPixels recognises. In a
 * build without SDL's X11 driver the factory returns null.
 */
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

#include "scrolling_screen.hpp"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>  // XDestroyImage, which calls the image's own function
#endif

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The few Xlib calls made here, from the library SDL has already loaded: linking it would load it
// in headless runs too.
struct Xlib {
    void* lib = nullptr;
    GC (*createGC)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*freeGC)(Display*, GC) = nullptr;
    int (*copyArea)(Display*, Drawable, Drawable, GC, int, int, unsigned, unsigned, int, int) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;

    bool open() {
        // SDL_LoadObject counts references, so the unload in the destructor gives back only this
        // one and SDL's own use of the library goes on.
        lib = SDL_LoadObject("libX11.so.6");
        if (!lib) return false;
        createGC = reinterpret_cast<decltype(createGC)>(SDL_LoadFunction(lib, "XCreateGC"));
        freeGC = reinterpret_cast<decltype(freeGC)>(SDL_LoadFunction(lib, "XFreeGC"));
        copyArea = reinterpret_cast<decltype(copyArea)>(SDL_LoadFunction(lib, "XCopyArea"));
        getImage = reinterpret_cast<decltype(getImage)>(SDL_LoadFunction(lib, "XGetImage"));
        return createGC && freeGC && copyArea && getImage;
    }
    ~Xlib() {
        if (lib) SDL_UnloadObject(lib);
    }
};

// The X server moves the window's pixels itself (XCopyArea on SDL's own connection, so that it
// comes before the parts SDL then puts); where the source was covered, it says so with a
// GraphicsExpose event instead.
class X11Screen final : public ScrollingScreen {
public:
    X11Screen(SDL_Window* window, Display* display, Window xwindow)
        : m_window(window), m_display(display), m_xwindow(xwindow) {
        // On failure m_gc stays null, which ready() reports; scroll and readBack call through
        // these pointers and rely on that check having passed.
        if (!m_x.open()) return;
        XGCValues values{};
        // Makes the server answer a copy whose source was partly covered with GraphicsExpose
        // events, the ones lostPixels looks for.
        values.graphics_exposures = True;
        m_gc = m_x.createGC(m_display, m_xwindow, GCGraphicsExposures, &values);
        // SDL leaves system window events out of its queue until they are enabled.
        if (m_gc) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    ~X11Screen() override {
        // The destructor's body runs before m_x is destroyed, so freeGC still points into a loaded
        // library.
        if (m_gc) m_x.freeGC(m_display, m_gc);
    }
    bool ready() const { return m_gc != nullptr; }

    void scroll(const SDL_Rect& area, int dx, int dy) override {
        // The part of the area that stays inside it once moved.
        const int x0 = std::max(area.x, area.x + dx), y0 = std::max(area.y, area.y + dy);
        // For x = 0, w = 100 and dx = -10 this gives x0 = 0 and x1 = 90: 90 columns are copied
        // from x = 10 to x = 0, and the last 10 keep their old pixels until they are put.
        const int x1 = std::min(area.x + area.w, area.x + area.w + dx), y1 = std::min(area.y + area.h, area.y + area.h + dy);
        // A shift as long as the area leaves nothing to copy; the unsigned casts below would turn
        // a negative size into a huge one.
        if (x1 <= x0 || y1 <= y0) return;
        m_x.copyArea(m_display, m_xwindow, m_xwindow, m_gc, x0 - dx, y0 - dy, unsigned(x1 - x0), unsigned(y1 - y0), x0, y0);
    }

    bool showParts(SDL_Surface*, std::span<const SDL_Rect> parts) override {
        // SDL copies from the window's own surface, so the new pixels must already be there; the
        // surface passed in is not used.
        return SDL_UpdateWindowSurfaceRects(m_window, parts.data(), int(parts.size())) == 0;
    }

    bool showWhole(SDL_Surface*) override { return false; }

    bool readBack(SDL_Surface* into) override {
        if (!into || into->format->BytesPerPixel != 4) return false;
        XImage* image = m_x.getImage(m_display, m_xwindow, 0, 0, unsigned(into->w), unsigned(into->h), AllPlanes, ZPixmap);
        if (!image) return false;
        // Rows are copied as raw bytes, which is right only if both sides have the same 32-bit
        // layout; any other is refused, not converted.
        const bool same = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == into->format->Rmask &&
                          image->green_mask == into->format->Gmask && image->blue_mask == into->format->Bmask;
        if (same && SDL_LockSurface(into) == 0) {
            // Row by row, since the surface's pitch and the image's bytes_per_line may differ.
            for (int y = 0; y < into->h; ++y)
                std::memcpy(static_cast<uint8_t*>(into->pixels) + size_t(y) * size_t(into->pitch),
                            image->data + size_t(y) * size_t(image->bytes_per_line), size_t(into->w) * 4);
            SDL_UnlockSurface(into);
        }
        XDestroyImage(image);
        return same;
    }

    bool lostPixels(const SDL_Event& e) const override {
        if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
        const XEvent& x = e.syswm.msg->msg.x11.event;
        // Other X events, among them the NoExpose that follows a complete copy, do not count as a
        // loss.
        return x.type == GraphicsExpose && x.xgraphicsexpose.drawable == m_xwindow;
    }

private:
    Xlib m_x;
    SDL_Window* m_window;
    Display* m_display;
    Window m_xwindow;
    GC m_gc = nullptr;
};

}  // namespace

std::unique_ptr<ScrollingScreen> createX11Screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in first, and fails without it.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto screen = std::make_unique<X11Screen>(window, info.info.x11.display, info.info.x11.window);
    // Dropping the half-made screen here also unloads the library.
    if (!screen->ready()) return nullptr;
    return screen;
}

#else

std::unique_ptr<ScrollingScreen> createX11Screen(SDL_Window*) { return nullptr; }

#endif

}  // namespace engine
