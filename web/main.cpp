// The browser's entry point: loads the packed content, hands the world to the page's animation
// frames and, after every frame, tells the page what state the game is in (window.gameState), which is
// what the browser tests read.
//
// The page's address may carry: lang=CODE (the device language), log=LEVEL (the console's log level,
// "warn" unless given: "game" adds the game's own lines), scene=N (the first scene), seed=S, measure=1 (frame times, the canvas's raster included, kept in window.pyxaloFrameTimes;
// measure=script keeps them without waiting for the raster).
//
// For the browser tests, window.pyxaloTest also gets the layout check with the browser's fonts
// (checkLayout), a text laid out as the page would (fitText, missingGlyphs), the texts on screen that
// do not fit (unfitTexts), and a scenario's "call" and "set" (call, set).
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/layout_check.hpp"
#include "app/register.hpp"
#include "canvas_text_metrics.hpp"
#include "core/storage_notice.hpp"
#include "engine/inspect.hpp"
#include "engine/content.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "engine/components.hpp"
#include "player/movement.hpp"
#include "player/time_bala.hpp"
#include "intl_locale.hpp"
#include "local_storage_store.hpp"
#include "page_notice.hpp"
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
      (const char* scene, int sceneIndex, const char* matchState, int score, int scoreCounted, int coins,
       int bankedCoins, double timeScale, int hasPlayer, double playerX, double playerY, int dataKept,
       double frameMs, int keepTimes),
      {
          const A = Module.pyxAudio;
          const audio = !A ? "none" : A.ctx ? A.ctx.state : "suspended";
          const s = window.gameState || (window.gameState = {});
          s.scene = UTF8ToString(scene);
          s.sceneIndex = sceneIndex;
          s.matchState = UTF8ToString(matchState);
          s.score = score;
          // The game-over count has reached the score and the game has done with it what it does
          // (a place in the record table, or the particles of a score that takes none).
          s.scoreCounted = !!scoreCounted;
          s.coins = coins;
          s.bankedCoins = bankedCoins;
          s.timeScale = timeScale;
          s.audio = audio;
          s.player = hasPlayer ? {x: playerX, y: playerY} : null;
          // Whether the player data reaches the browser's storage (false: in memory only, gone at the
          // next visit).
          s.dataKept = !!dataKept;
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
              if (window.pyxaloOnFirstFrame) window.pyxaloOnFirstFrame();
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

// Tells the player, once, when the browser keeps no player data: at the start, or at the first write
// it refuses. The game goes on from memory.
struct StorageWatch {
    const engine::LocalStorageStore* store = nullptr;
    bool told = false;

    bool kept() const { return !store || store->persistent(); }
    void check() {
        if (told || kept()) return;
        told = true;
        const game::GameLanguage lang = game::currentGameLanguage();
        engine::showPageNotice(game::pick(game::kStorageNotice, lang), game::languageTag(lang));
    }
};

struct Game {
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    std::unique_ptr<engine::Content> content;
    engine::Services services;
    std::unique_ptr<engine::World> world;
    StorageWatch storage;
};

Game* g_game = nullptr;

// The text checks and the scenario steps on window.pyxaloTest; each passes JSON as text.
EM_JS(void, pyx_expose_test_hooks, (), {
    const T = window.pyxaloTest || (window.pyxaloTest = {});
    const withText = (s, f) => {
        const n = lengthBytesUTF8(s) + 1;
        const p = _malloc(n);
        stringToUTF8(s, p, n);
        try {
            return f(p);
        } finally {
            _free(p);
        }
    };
    const json = (p) => JSON.parse(UTF8ToString(p));
    T.checkLayout = () => json(Module._pyxalo_check_layout());
    T.fitText = (text, box, fit) => withText(JSON.stringify({text: text, box: box, fit: fit || {}}),
                                             (p) => json(Module._pyxalo_fit_text(p)));
    T.missingGlyphs = (text, bold) => withText(text, (p) => json(Module._pyxalo_missing_glyphs(p, bold ? 1 : 0)));
    T.unfitTexts = () => json(Module._pyxalo_unfit_texts());
    T.call = (target) => withText(target, (p) => Module._pyxalo_call(p) === 1);
    T.set = (target, value) => withText(target, (t) => withText(JSON.stringify(value), (v) => Module._pyxalo_set(t, v) === 1));
});

// "object name/Component/last" into its parts, as a scenario's "call" and "set" name them.
engine::Component* targetOf(const std::string& s, std::string& last) {
    const size_t a = s.rfind('/');
    const size_t b = a == std::string::npos || a == 0 ? std::string::npos : s.rfind('/', a - 1);
    engine::World* w = engine::World::current();
    if (b == std::string::npos || !w) return nullptr;
    last = s.substr(a + 1);
    engine::GameObject* o = w->find(s.substr(0, b));
    return o ? o->getComponent(s.substr(b + 1, a - b - 1)) : nullptr;
}

const char* jsonText(const nlohmann::json& j) {
    static std::string out;
    out = j.dump();
    return out.c_str();
}

void publish(engine::World& world, const engine::FrameTiming& timing, bool keepTimes, bool dataKept) {
    const game::GameManager* gm = game::matchManager();
    int coins = 0;
    bool hasPlayer = false;
    engine::Vec3 at;
    if (engine::GameObject* player = world.find(game::objects::Player)) {
        hasPlayer = true;
        at = player->position();
        if (const auto* weapon = player->getComponent<game::timeBala>()) coins = weapon->monedas;
    }
    pyx_publish_state(world.activeSceneName().c_str(), world.activeSceneIndex(), matchState(gm),
                      gm ? gm->virusMuertos : 0, gm && gm->door ? 1 : 0, coins, world.store().getInt(game::keys::monedas), world.time().timeScale,
                      hasPlayer ? 1 : 0, at.x, at.y, dataKept ? 1 : 0, timing.frameMs, keepTimes ? 1 : 0);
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
    engine::GameObject* player = w ? w->find(game::objects::Player) : nullptr;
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

// The layout check of `pyxalo --check-layout`, on the same table of cases, with the browser's fonts:
// {"problems": [...], "summary": {...}}.
EMSCRIPTEN_KEEPALIVE const char* pyxalo_check_layout() {
    if (!g_game || !g_game->content) return jsonText({{"error", "no content"}});
    engine::CanvasTextMetrics metrics;
    nlohmann::json problems = nlohmann::json::array();
    const app::LayoutCheckSummary s =
        app::checkLayout(*g_game->content, metrics, [&](const nlohmann::json& p) { problems.push_back(p); });
    nlohmann::json out = app::layoutCheckSummaryLine(s);
    out["problems"] = std::move(problems);
    return jsonText(out);
}

// One text laid out as the page lays it out: {"text", "box": [w, h], "fit": {"size", "minSize",
// "overflow", "bold"}} in; {"size", "lines", "width", "height", "fits"} out.
EMSCRIPTEN_KEEPALIVE const char* pyxalo_fit_text(const char* request) {
    const nlohmann::json in = nlohmann::json::parse(request, nullptr, false);
    if (!in.is_object()) return jsonText({{"error", "not JSON"}});
    const std::string text = in.value("text", "");
    const nlohmann::json box = in.value("box", nlohmann::json::array({0, 0}));
    const nlohmann::json f = in.value("fit", nlohmann::json::object());
    engine::TextFit fit;
    fit.size = f.value("size", 48.0f);
    fit.minSize = f.value("minSize", fit.size);
    const std::string overflow = f.value("overflow", "wrap");
    fit.overflow = overflow == "shrink" ? engine::TextOverflow::Shrink
                   : overflow == "clip" ? engine::TextOverflow::Clip
                                        : engine::TextOverflow::Wrap;
    fit.bold = f.value("bold", false);
    engine::CanvasTextMetrics metrics;
    engine::TextLayout layout;
    engine::layoutText(&metrics, text, box.at(0).get<float>(), box.at(1).get<float>(), fit, layout);
    nlohmann::json lines = nlohmann::json::array();
    for (const engine::TextLine& l : layout.lines) lines.push_back(text.substr(l.begin, l.end - l.begin));
    return jsonText({{"size", layout.size}, {"lines", lines}, {"width", layout.width}, {"height", layout.height},
                     {"fits", layout.fits}});
}

// The characters of a text that the browser's fonts cannot draw, as "U+XXXX".
EMSCRIPTEN_KEEPALIVE const char* pyxalo_missing_glyphs(const char* text, int bold) {
    engine::CanvasTextMetrics metrics;
    std::vector<char32_t> missing;
    metrics.missingGlyphs(text, bold != 0, missing);
    nlohmann::json out = nlohmann::json::array();
    char code[16];
    for (char32_t c : missing) {
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        out.push_back(code);
    }
    return jsonText(out);
}

// The active texts on screen whose drawn layout does not fit their rectangle: [{"object", "text"}].
EMSCRIPTEN_KEEPALIVE const char* pyxalo_unfit_texts() {
    nlohmann::json out = nlohmann::json::array();
    engine::World* w = engine::World::current();
    engine::TextMetrics* metrics = w && w->renderer() ? w->renderer()->textMetrics() : nullptr;
    if (!metrics) return jsonText(out);
    w->forEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* t = o.getComponent<engine::Text>();
        const auto* rt = o.getComponent<engine::RectTransform>();
        if (!t || !rt || t->text.empty()) return;
        if (!t->layout(metrics, std::abs(rt->size.x), std::abs(rt->size.y)).fits)
            out.push_back({{"object", o.name()}, {"text", t->text}});
    });
    return jsonText(out);
}

// A scenario's {"call": target} and {"set": {"target", "value"}} (the value as JSON text).
EMSCRIPTEN_KEEPALIVE int pyxalo_call(const char* target) {
    std::string op;
    engine::Component* c = targetOf(target, op);
    return c && c->call(op) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int pyxalo_set(const char* target, const char* value) {
    std::string field, error;
    engine::Component* c = targetOf(target, field);
    const nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    engine::World* w = engine::World::current();
    if (!c || !w || v.is_discarded()) return 0;
    return engine::setFieldByName(*w, *c, field, v, error) ? 1 : 0;
}

}  // extern "C"

int main() {
    // Allocated once for the life of the page: the browser calls into it after main() has returned.
    auto* g = new Game();
    g_game = g;
    // The services first, so that what loading the content logs reaches the console at its level.
    engine::WebOptions options;
    options.lang = queryParam("lang");
    options.logLevel = queryParam("log");
    engine::createWeb(g->services, options);
    app::registerAllComponents(g->registry);
    app::registerAllShapes(g->shapes);
    std::string error;
    g->content = engine::Content::load("/content", g->registry, g->shapes, error);
    if (!g->content) {
        engine::Log::error("pyxalo: " + error);
        EM_ASM({
            const box = document.getElementById("error");
            if (box) { box.textContent = UTF8ToString($0); box.style.display = "block"; }
        }, error.c_str());
        return 1;
    }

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
    g->storage.store = dynamic_cast<const engine::LocalStorageStore*>(g->services.store.get());
    hooks.afterFrame = [measure, g](engine::World& world, const engine::FrameTiming& timing) {
        g->storage.check();
        publish(world, timing, measure, g->storage.kept());
    };
    pyx_expose_test_hooks();
    engine::runInBrowser(*g->world, g->services, std::move(hooks));
    return 0;
}
