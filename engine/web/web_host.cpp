#include "web_host.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "browser_clock.hpp"
#include "browser_input.hpp"
#include "canvas_renderer.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "intl_locale.hpp"
#include "local_storage_store.hpp"
#include "png_writer.hpp"
#include "web_audio.hpp"
#include "web_device.hpp"

namespace engine {

namespace {

// The browser's back navigation becomes the Back key: a guard entry in the history is added with the
// first gesture (browsers skip entries added without one), and each time it is popped it is pushed
// again and one Back is counted.
EM_JS(void, pyx_back_guard_init, (), {
    Module.pyxBack = {count: 0, open: true, guarded: false};
    const B = Module.pyxBack;
    const guard = function() {
        if (B.guarded || !B.open) return;
        history.pushState({pyxalo: true}, "");
        B.guarded = true;
    };
    document.addEventListener("touchend", guard, true);
    document.addEventListener("click", guard, true);
    document.addEventListener("keydown", guard, true);
    window.addEventListener("popstate", function() {
        if (!B.open || !B.guarded) return;
        B.count++;
        history.pushState({pyxalo: true}, "");
    });
});

EM_JS(int, pyx_back_take, (), {
    const n = Module.pyxBack.count;
    Module.pyxBack.count = 0;
    return n;
});

// Shows the closing screen and lets the history go: a later back leaves the page.
EM_JS(void, pyx_show_closed, (), {
    Module.pyxBack.open = false;
    const canvas = document.getElementById("canvas");
    if (canvas) canvas.style.display = "none";
    const closed = document.getElementById("closed");
    if (closed) closed.style.display = "flex";
    document.title = document.title + " (closed)";
    window.pyxaloClosed = true;
});

// A log line on the console at its level: 0 debug, 1 info, 2 a game line, 3 warning, 4 error.
EM_JS(void, pyx_console, (int level, const char* text, int length), {
    const line = UTF8ToString(text, length);
    if (level >= 4) console.error(line);
    else if (level === 3) console.warn(line);
    else if (level === 2) console.log(line);
    else if (level === 1) console.info(line);
    else console.debug(line);
});

EM_JS(void, pyx_show_error, (const char* text), {
    const box = document.getElementById("error");
    if (box) {
        box.textContent = UTF8ToString(text);
        box.style.display = "block";
    }
});

struct LoopState {
    World* world = nullptr;
    Services* services = nullptr;
    CanvasRenderer* canvas = nullptr;
    WebAudio* audio = nullptr;
    WebDevice* device = nullptr;
    std::unique_ptr<BrowserInput> input;
    BrowserLoopHooks hooks;
    double last = -1;
    double lastPoll = -1e9;
    bool paused = false;
    bool closed = false;
};

LoopState* g_loop = nullptr;

void setPaused(LoopState& s, bool paused) {
    if (s.paused == paused || s.closed) return;
    s.paused = paused;
    if (paused) s.input->releaseAll();
    s.input->setPaused(paused);
    if (s.audio) s.audio->setPaused(paused);
    s.world->applicationPause(paused);
    // The time away is not a frame.
    s.last = -1;
}

EM_BOOL visibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& s = *static_cast<LoopState*>(user);
    setPaused(s, e->hidden != 0);
    return EM_FALSE;
}

const char* beforeUnloadCallback(int, const void*, void* user) {
    // Leaving the page is a pause first, as on a phone (the reminder is set on pause).
    setPaused(*static_cast<LoopState*>(user), true);
    return nullptr;
}

void close(LoopState& s) {
    setPaused(s, true);
    s.closed = true;
    emscripten_cancel_main_loop();
    pyx_show_closed();
}

void frame(void* arg) {
    LoopState& s = *static_cast<LoopState*>(arg);
    if (s.paused || s.closed) return;
    const double now = emscripten_get_now();
    // The first frame after a start or a resume counts as one display frame.
    const double interval = s.last < 0 ? 1000.0 / 60.0 : now - s.last;
    s.last = now;
    for (int n = pyx_back_take(); n > 0; --n) s.world->input().pressBack();
    if (s.canvas) s.canvas->syncToPage();

    const double start = emscripten_get_now();
    s.world->stepFrame(float(std::clamp(interval, 0.0, 1000.0) / 1000.0));
    if (s.hooks.finishDrawing && s.canvas) s.canvas->finish();
    const double frameMs = emscripten_get_now() - start;

    if (!s.world->loadError().empty() && s.world->activeSceneName().empty()) {
        pyx_show_error(s.world->loadError().c_str());
        Log::error(s.world->loadError());
        s.closed = true;
        emscripten_cancel_main_loop();
        return;
    }
    if (s.hooks.afterFrame) s.hooks.afterFrame(*s.world, {frameMs, interval});
    if (s.device && now - s.lastPoll >= 1000) {
        s.lastPoll = now;
        s.device->poll();
    }
    if (s.world->device().quitRequested()) close(s);
}

void logToConsole(const std::string& levelName) {
    Log::setSink([](LogLevel level, std::string_view line) {
        pyx_console(int(level), line.data(), int(line.size()));
    });
    LogLevel level = LogLevel::Warn;
    const bool known = levelName.empty() || Log::parseLevel(levelName, level);
    Log::setLevel(level);
    if (!known) Log::warn(fmt::format("unknown log level \"{}\" in the address: debug, info, game, warn, error or off", levelName));
}

}  // namespace

void createWeb(Services& out, const WebOptions& options) {
    logToConsole(options.logLevel);
    out.dataDir = options.dataDir;
    // The page's own file system holds the screenshot until it is shared; IndexedDB keeps a copy.
    std::string mkdir = options.dataDir;
    EM_ASM({ try { FS.mkdirTree(UTF8ToString($0)); } catch (e) {} }, mkdir.c_str());
    out.store = LocalStorageStore::open();
    auto locale = std::make_unique<IntlLocale>();
    if (!options.lang.empty()) locale->setLocaleCode(options.lang);
    out.locale = std::move(locale);
    out.clock = std::make_unique<BrowserClock>();
    out.device = std::make_unique<WebDevice>(*out.clock);
    out.audio = openWebAudio();
    out.renderer = std::make_unique<CanvasRenderer>(options.canvasId);
    out.writePng = writeWebPng;
}

void runInBrowser(World& world, Services& services, BrowserLoopHooks hooks) {
    if (g_loop) return;  // one game per page
    g_loop = new LoopState();
    LoopState& s = *g_loop;
    s.world = &world;
    s.services = &services;
    s.canvas = dynamic_cast<CanvasRenderer*>(services.renderer.get());
    s.audio = dynamic_cast<WebAudio*>(services.audio.get());
    s.device = dynamic_cast<WebDevice*>(services.device.get());
    s.hooks = std::move(hooks);
    CanvasRenderer* canvas = s.canvas;
    s.input = std::make_unique<BrowserInput>(world.input(), [canvas] {
        BrowserInput::CanvasSize size;
        if (!canvas) return size;
        size.cssWidth = canvas->cssWidth();
        size.cssHeight = canvas->cssHeight();
        size.outputWidth = canvas->outputWidth();
        size.outputHeight = canvas->outputHeight();
        return size;
    });
    pyx_back_guard_init();
    emscripten_set_visibilitychange_callback(&s, EM_FALSE, visibilityCallback);
    emscripten_set_beforeunload_callback(&s, beforeUnloadCallback);
    // 0 frames a second: the browser's animation frames, at the display's own rate. No infinite-loop
    // simulation, so main() returns and nothing on its stack is unwound under the game.
    emscripten_set_main_loop_arg(frame, &s, 0, 0);
}

}  // namespace engine
