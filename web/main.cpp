// The browser's entry point: loads the packed content, hands the world to the page's animation
// frames and, after every frame, tells the page what state the game is in (window.gameState), which is
// what the browser tests read.
//
// The page's address may carry: lang=CODE (the device language), scene=N (the first scene),
// seed=S, measure=1 (frame times, the canvas's raster included, kept in window.pyxaloFrameTimes;
// measure=script keeps them without waiting for the raster).
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/register.hpp"
#include "engine/content.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "engine/components.hpp"
#include "player/movement.hpp"
#include "player/time_bala.hpp"
#include "intl_locale.hpp"
#include "web_host.hpp"

namespace {

EM_JS(char*, pyx_query_param, (const char* name), {
    const v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(void, pyx_publish_state,
      (const char* scene, int sceneIndex, const char* matchState, int score, int coins, int bankedCoins,
       double timeScale, int hasPlayer, double playerX, double playerY, double frameMs, int keepTimes),
      {
          const A = Module.pyxAudio;
          const audio = !A ? "none" : A.ctx ? A.ctx.state : "suspended";
          const s = window.gameState || (window.gameState = {});
          s.scene = UTF8ToString(scene);
          s.sceneIndex = sceneIndex;
          s.matchState = UTF8ToString(matchState);
          s.score = score;
          s.coins = coins;
          s.bankedCoins = bankedCoins;
          s.timeScale = timeScale;
          s.audio = audio;
          s.player = hasPlayer ? {x: playerX, y: playerY} : null;
          // Where the game's 9:16 area is on the page (CSS pixels), for mapping reference pixels.
          const c = document.getElementById("canvas");
          if (c) {
              const r = c.getBoundingClientRect();
              const scale = Math.min(r.width / 1080, r.height / 1920);
              s.view = {left: r.left + (r.width - 1080 * scale) / 2, top: r.top + (r.height - 1920 * scale) / 2,
                        scale: scale, backingWidth: c.width, backingHeight: c.height};
          }
          s.frames = (s.frames || 0) + 1;
          s.lastFrameMs = frameMs;
          if (keepTimes) {
              const t = window.pyxaloFrameTimes || (window.pyxaloFrameTimes = []);
              t.push(frameMs);
              if (t.length > 2000) t.splice(0, t.length - 2000);
          }
          if (s.frames === 1) {
              window.pyxaloFirstFrameMs = performance.now();
              document.body.dataset.ready = "1";
          }
      });

std::string queryParam(const char* name) {
    char* v = pyx_query_param(name);
    if (!v) return {};
    std::string out(v);
    std::free(v);
    return out;
}

// The match as the page reports it: waiting for the count-down, running, or over.
const char* matchState(const game::GameManager* gm) {
    if (!gm) return "none";
    if (gm->gameStated) return "running";
    return gm->inigame ? "over" : "waiting";
}

struct Game {
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::Content> content;
    engine::Services services;
    std::unique_ptr<engine::World> world;
};

void publish(engine::World& world, const engine::FrameTiming& timing, bool keepTimes) {
    const game::GameManager* gm = game::matchManager();
    int coins = 0;
    bool hasPlayer = false;
    engine::Vec3 at;
    if (engine::GameObject* player = world.find("Player")) {
        hasPlayer = true;
        at = player->position();
        if (const auto* weapon = player->getComponent<game::timeBala>()) coins = weapon->monedas;
    }
    pyx_publish_state(world.activeSceneName().c_str(), world.activeSceneIndex(), matchState(gm),
                      gm ? gm->virusMuertos : 0, coins, world.store().getInt("monedas"), world.time().timeScale,
                      hasPlayer ? 1 : 0, at.x, at.y, timing.frameMs, keepTimes ? 1 : 0);
}

}  // namespace

// What the browser tests ask the page, in reference pixels (x, y of the top-left corner, width,
// height): where an active UI element is, and where the control bound to an operation is. The tests
// then touch there, as a player would.
extern "C" {

EMSCRIPTEN_KEEPALIVE int pyxalo_ui_rect(const char* name, float* out) {
    engine::World* w = engine::World::current();
    engine::GameObject* o = w ? w->find(name) : nullptr;
    const auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return 0;
    rect->canvasRect(out[0], out[1], out[2], out[3]);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int pyxalo_control_rect(const char* op, float* out) {
    engine::World* w = engine::World::current();
    if (!w) return 0;
    const engine::RectTransform* found = nullptr;
    w->forEachObject([&](engine::GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        const auto* b = o.getComponent<engine::Button>();
        if (!b) return;
        for (const auto& binding : b->onClick)
            if (binding.op == op) found = o.getComponent<engine::RectTransform>();
    });
    if (!found) return 0;
    found->canvasRect(out[0], out[1], out[2], out[3]);
    return 1;
}

// The joystick the capsule follows: its centre and radius.
EMSCRIPTEN_KEEPALIVE int pyxalo_joystick(float* out) {
    engine::World* w = engine::World::current();
    engine::GameObject* player = w ? w->find("Player") : nullptr;
    const auto* mover = player ? player->getComponent<game::Player3DExample>() : nullptr;
    const engine::Joystick* js = mover ? mover->joystick.get() : nullptr;
    engine::GameObject* bg = js ? js->background.get() : nullptr;
    const auto* rect = bg ? bg->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return 0;
    const engine::Vec2 c = rect->canvasCenter();
    out[0] = c.x;
    out[1] = c.y;
    out[2] = rect->size.x * 0.5f;
    return 1;
}

// The current content of an active UI text, or null.
EMSCRIPTEN_KEEPALIVE const char* pyxalo_text(const char* name) {
    engine::World* w = engine::World::current();
    engine::GameObject* o = w ? w->find(name) : nullptr;
    const auto* text = o ? o->getComponent<engine::Text>() : nullptr;
    return text ? text->text.c_str() : nullptr;
}

// The date text the daily bonus compares, for a locale code and a date.
EMSCRIPTEN_KEEPALIVE const char* pyxalo_date_text(const char* code, int year, int month, int day) {
    static std::string out;
    engine::IntlLocale locale;
    locale.setLocaleCode(code);
    engine::LocalDateTime when;
    when.year = year;
    when.month = month;
    when.day = day;
    out = locale.dateText(when);
    return out.c_str();
}

}  // extern "C"

int main() {
    // Allocated once for the life of the page: the browser calls into it after main() has returned.
    auto* g = new Game();
    app::registerAllComponents(g->registry);
    std::string error;
    g->content = engine::Content::load("/content", g->registry, error);
    if (!g->content) {
        std::fprintf(stderr, "pyxalo: %s\n", error.c_str());
        EM_ASM({
            const box = document.getElementById("error");
            if (box) { box.textContent = UTF8ToString($0); box.style.display = "block"; }
        }, error.c_str());
        return 1;
    }
    engine::WebOptions options;
    options.lang = queryParam("lang");
    engine::createWeb(g->services, options);

    uint64_t seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    if (const std::string s = queryParam("seed"); !s.empty()) seed = std::strtoull(s.c_str(), nullptr, 10);
    g->world = std::make_unique<engine::World>(g->services, *g->content, seed);

    int first = 0;
    if (const std::string s = queryParam("scene"); !s.empty()) first = std::atoi(s.c_str());
    g->world->loadScene(first);

    engine::BrowserLoopHooks hooks;
    const std::string measureParam = queryParam("measure");
    const bool measure = !measureParam.empty();
    hooks.finishDrawing = measureParam == "1";
    hooks.afterFrame = [measure](engine::World& world, const engine::FrameTiming& timing) {
        publish(world, timing, measure);
    };
    engine::runInBrowser(*g->world, g->services, std::move(hooks));
    return 0;
}
