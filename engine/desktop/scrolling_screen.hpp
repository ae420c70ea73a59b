#pragma once
// What a window shows, for a renderer whose frames mostly move: when the background moved by whole
// pixels, the screen moves what it shows and only the rest is drawn and sent to it.
#include <memory>
#include <span>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace engine {

class ScrollingScreen {
public:
    virtual ~ScrollingScreen() = default;
    // Moves what the screen shows inside `area` by dx, dy. What comes in at the edges is left as
    // it was: the frame draws it and shows it with its parts.
    virtual void scroll(const SDL_Rect& area, int dx, int dy) = 0;
    // Shows these parts of `from`, the renderer's target; false when it could not.
    virtual bool showParts(SDL_Surface* from, std::span<const SDL_Rect> parts) = 0;
    // Shows the whole of `from`; false when the renderer's own present is to do it.
    virtual bool showWhole(SDL_Surface* from) = 0;
    // What the screen shows, read into `into` (after a scroll the target holds the frame only in
    // the parts drawn); false when it cannot be read.
    virtual bool readBack(SDL_Surface* into) = 0;
    // The event says that part of a move could not be made (the window was covered or off the
    // display there): the next frame is to be drawn whole.
    virtual bool lostPixels(const SDL_Event& e) const = 0;
};

// The screen of an X11 window, or null under another video driver.
std::unique_ptr<ScrollingScreen> createX11Screen(SDL_Window* window);

}  // namespace engine
