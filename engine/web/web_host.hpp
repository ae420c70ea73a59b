#pragma once
// The browser as a platform: the services and the loop. The browser owns the loop: each animation
// frame runs one World::stepFrame(), and control goes back to the page in between, never a blocking
// loop. The page being hidden pauses the application and showing it resumes; the browser's back
// navigation while the game is open is the Back key; quitting leaves the page on a closing screen.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform.hpp"

namespace engine {

class World;

struct WebOptions {
    std::string lang;              // overrides navigator.language when set ("?lang=ja_JP")
    // The log level ("?log=game"): the console gets warnings and errors only unless asked for more.
    std::string logLevel;
    std::string dataDir = "/data"; // the page's own file system folder (the screenshot)
    std::string canvasId = "canvas";
};

// The browser's services: localStorage store, Intl locale, Date clock, canvas renderer, WebAudio,
// the web device; the log goes to the console, each line at its own level (game lines as plain
// messages). Never fails; a missing piece runs without it and says so once.
void createWeb(Services& out, const WebOptions& options);

struct FrameTiming {
    double frameMs = 0;   // script and drawing time of the last stepFrame()
    double intervalMs = 0;  // since the frame before
};

struct BrowserLoopHooks {
    // After every frame (the page's test state, figures).
    std::function<void(World&, const FrameTiming&)> afterFrame;
    // When set, each frame waits for the canvas to finish drawing before its time is taken, so that
    // frameMs holds the raster too (a measurement; it costs a little).
    bool finishDrawing = false;
};

// Starts driving `world` from the browser's animation frames and returns at once. The world, the
// services and the hooks must outlive the page (allocate them once, never on main()'s stack).
void runInBrowser(World& world, Services& services, BrowserLoopHooks hooks);

}  // namespace engine
