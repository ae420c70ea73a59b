#include "app/game_app.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <iostream>

#include "app/autoplay.hpp"
#include "app/build_info.hpp"
#include "app/content_dir.hpp"
#include "app/identity.hpp"
#include "app/layout_check.hpp"
#include "app/register.hpp"
#include "app/scenario.hpp"
#include "app/soak.hpp"
#include "engine/headless.hpp"
#include "engine/host.hpp"
#include "engine/json_text.hpp"
#include "engine/log.hpp"
#include "engine/notification_json.hpp"
#include "engine/world.hpp"
#include "menu/first_start.hpp"

namespace app {

using nlohmann::json;

namespace {

// Set during static initialisation, before main runs, so the first-frame time logged in runGame
// includes argument parsing and content loading.
const auto g_started = std::chrono::steady_clock::now();

json storeJson(const engine::Store& store) {
    json j = json::object();
    for (const auto& [k, v] : store.all()) {
        // A value that is not an int32_t must be a string, or std::get throws.
        if (auto* i = std::get_if<int32_t>(&v)) j[k] = *i;
        else j[k] = std::get<std::string>(v);
    }
    return j;
}

struct Loaded {
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    std::unique_ptr<engine::Content> content;
};

// The content folder, empty after one line when there is none. Fonts are read from it too: a
// renderer made after this finds them.
std::string findContent() {
    std::string tried;
    const std::string dir = findContentDir(tried);
    if (dir.empty()) std::fprintf(stderr, "pyxalo: the game's content is missing (looked in %s)\n", tried.c_str());
    else engine::setFontFolder(dir + "/fonts");
    return dir;
}

bool parseContent(Loaded& l, const std::string& dir) {
    registerAllComponents(l.registry);
    registerAllShapes(l.shapes);
    std::string error;
    l.content = engine::Content::load(dir, l.registry, l.shapes, error);
    if (!l.content) {
        std::fprintf(stderr, "pyxalo: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool loadContent(Loaded& l) {
    const std::string dir = findContent();
    return !dir.empty() && parseContent(l, dir);
}

// Every headless mode's services: the data folder and language of the command line; the clock moves
// on by each frame's delta.
void openHeadless(engine::Services& services, const Options& o, std::function<void(const json&)> onDeviceRequest = {}) {
    engine::HeadlessOptions ho;
    ho.app = identity();
    ho.dataDir = o.dataDir;
    ho.lang = o.lang;
    ho.onDeviceRequest = std::move(onDeviceRequest);
    engine::createHeadless(services, ho);
}

int firstScene(const Options& o) { return o.level >= 0 ? o.level : 0; }

// A --level that names no scene is refused before anything runs: the bot would otherwise wait for a
// match that never starts. Scene 0 is the menu; the bot plays only the levels after it.
bool levelExists(const Options& o, const engine::Content& content, bool forTheBot) {
    const int levels = content.sceneCount() - 1;
    if (o.level < 0 || (o.level >= (forTheBot ? 1 : 0) && o.level <= levels)) return true;
    if (forTheBot)
        std::fprintf(stderr, "pyxalo: --level %d: the bot plays one of the levels, 1 to %d\n", o.level, levels);
    else
        std::fprintf(stderr, "pyxalo: --level %d: there is no scene %d (0 is the menu, 1 to %d are the levels)\n",
                     o.level, o.level, levels);
    return false;
}

// One running copy per data folder: each mode that takes this may write there (the store, the
// reminders, the shared picture, the asset cache). Null, after one line, when another copy holds it.
std::unique_ptr<engine::DataFolderLock> lockDataFolder(const Options& o) {
    const std::string dir = engine::dataFolder(identity(), o.dataDir);
    auto lock = std::make_unique<engine::DataFolderLock>(dir, identity().name);
    if (!lock->busy()) return lock;
    const std::string who = lock->holder() > 0 ? fmt::format(" (process {})", lock->holder()) : "";
    std::fprintf(stderr,
                 "pyxalo: another copy of the game%s is using the data folder %s; close it first, or give this "
                 "one a folder of its own with --data-dir\n",
                 who.c_str(), dir.c_str());
    return nullptr;
}

int runScenarioMode(const Options& o) {
    std::string error;
    auto scenario = readScenario(o.scenario, error);
    if (!scenario) {
        std::fprintf(stderr, "pyxalo: %s\n", error.c_str());
        return 2;
    }
    auto lock = lockDataFolder(o);
    if (!lock) return 2;
    Loaded l;
    if (!loadContent(l)) return 1;
    if (!checkScenarioScene(*scenario, *l.content, error)) {
        std::fprintf(stderr, "pyxalo: %s\n", error.c_str());
        return 2;
    }
    std::ostream& out = std::cout;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Game) out << engine::jsonText(json{{"log", std::string(line)}}) << '\n';
        else std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    });
    engine::Services services;
    openHeadless(services, o, [&](const json& r) { out << engine::jsonText(json{{"device", r}}) << '\n'; });
    engine::World world(services, *l.content, o.seed.value_or(1));
    world.drawEveryFrame = false;
    world.preloadAssets = false;
    ScenarioHooks hooks;
    hooks.frameDt = o.frameDt;
    hooks.afterFrame = [&] { engine::advanceClock(world.clock(), o.frameDt); };
    hooks.screenshot = [&](const std::string& path, std::string& err) {
        engine::Renderer* r = world.renderer();
        if (!r) return false;
        world.drawNow();
        engine::RgbImage img;
        if (!r->capture(img)) {
            err = "the frame could not be read back";
            return false;
        }
        return engine::writePng(img, path, err);
    };
    int status = runScenario(world, *scenario, hooks, out);
    services.store->checkpoint();
    engine::Log::setSink(nullptr);
    return status;
}

// Every text of every scene in every language, laid out with the real font; exit 1 on any problem.
int runLayoutCheck() {
    Loaded l;
    if (!loadContent(l)) return 1;
    auto metrics = engine::createTextMetrics();
    LayoutCheckSummary s = checkLayout(*l.content, *metrics, [](const json& problem) { std::cout << problem.dump() << '\n'; });
    std::cout << layoutCheckSummaryLine(s).dump() << std::endl;
    return s.problems > 0 ? 1 : 0;
}

// Content, headless services and a world that draws only for captures: what the bot's modes share.
struct HeadlessGame {
    std::unique_ptr<engine::DataFolderLock> lock;
    // The world is declared last so that it is destroyed first, before the services and content it
    // was built on.
    Loaded loaded;
    engine::Services services;
    std::unique_ptr<engine::World> world;

    // 0 when the game is ready, else the exit code.
    int open(const Options& o) {
        lock = lockDataFolder(o);
        if (!lock) return 2;
        if (!loadContent(loaded)) return 1;
        if (!levelExists(o, *loaded.content, true)) return 2;
        openHeadless(services, o);
        world = std::make_unique<engine::World>(services, *loaded.content, o.seed.value_or(1));
        world->drawEveryFrame = false;
        world->preloadAssets = false;
        return 0;
    }
    // Leaving the game: a pause (the reminder), and the store's journal folded in.
    void close() {
        world->applicationPause(true);
        services.store->checkpoint();
    }
};

// One match of the bot, headless; prints one JSON line.
int runAutoplayMatch(const Options& o) {
    HeadlessGame g;
    if (int status = g.open(o)) return status;
    AutoplayOptions ao;
    ao.profile = o.botProfile == "novice" ? BotProfile::Novice : BotProfile::Expert;
    ao.level = o.level >= 1 ? o.level : 1;
    ao.seed = o.seed.value_or(1);
    ao.maxSeconds = o.maxSeconds;
    ao.frameDt = o.frameDt;
    ao.maxFrames = o.frames;
    AutoplayResult r = playOneMatch(*g.world, ao);
    g.close();
    std::cout << engine::jsonText(r.line) << std::endl;
    return r.exitCode;
}

// Many matches of the bot in one world, headless; prints one JSON line per match and a summary.
int runSoakMode(const Options& o) {
    HeadlessGame g;
    if (int status = g.open(o)) return status;
    SoakOptions so;
    so.matches = *o.soak;
    so.maxSeconds = o.maxSeconds;
    so.frameDt = o.frameDt;
    int status = runSoak(*g.world, so, std::cout);
    g.close();
    return status;
}

// Runs the loop headless or in a window until quit, --frames, or the window closes.
int runGame(const Options& o) {
    auto lock = lockDataFolder(o);
    if (!lock) return 2;
    Loaded l;
    const std::string dir = findContent();
    if (dir.empty()) return 1;
    // The content is parsed, and the first scene read, while the window and the services open
    // (the window takes tens of milliseconds, most of them waiting on the display); on a first
    // start the scene's pictures and sounds are made meanwhile too.
    auto reading = std::async(std::launch::async, [&]() -> int {
        if (!parseContent(l, dir)) return 1;
        if (!levelExists(o, *l.content, false)) return 2;
        l.content->setCacheDir(engine::dataFolder(identity(), o.dataDir) + "/cache");
        l.content->prepareScene(firstScene(o), !o.headless);
        return 0;
    });
    engine::Services services;
    std::unique_ptr<engine::WindowHost> host;
    if (o.headless) {
        openHeadless(services, o);
    } else {
        engine::HostOptions ho;
        ho.app = identity();
        ho.dataDir = o.dataDir;
        ho.lang = o.lang;
        ho.renderer = o.renderer;
        ho.fullscreen = o.fullscreen;
        std::string error;
        host = engine::createDesktop(services, ho, error);
        if (!host) {
            // A fault of the content or the command line is told first, as without a display.
            if (const int status = reading.get()) return status;
            std::fprintf(stderr, "pyxalo: cannot open a window (%s); run with --headless to play without one\n",
                         error.c_str());
            return 1;
        }
    }
    if (const int status = reading.get()) return status;
    l.content->finishPreparing();
    engine::World world(services, *l.content, o.seed.value_or(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())));
    // A run that starts in a level skips the menu, which would have set up a new player's data.
    if (firstScene(o) != 0) game::runFirstStart(*services.store);
    world.skipUnchangedFrames = host != nullptr;
    world.generateAssetsAhead = host != nullptr;
    world.loadScene(firstScene(o));
    std::optional<AutoplayDemo> demo;
    if (o.autoplay) demo.emplace(o.botProfile == "novice" ? BotProfile::Novice : BotProfile::Expert);
    int64_t frames = 0;
    auto last = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        if (o.frames && frames >= *o.frames) break;
        float dt = o.frameDt;
        if (host) {
            if (!host->pump(world)) break;
            auto now = std::chrono::steady_clock::now();
            if (!o.frameDtGiven) dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (host->paused()) continue;
        }
        if (demo) demo->tick(world);
        world.stepFrame(dt);
        if (!world.loadError().empty() && world.activeSceneName().empty()) {
            std::fprintf(stderr, "pyxalo: %s\n", world.loadError().c_str());
            return 1;
        }
        ++frames;
        if (frames == 1 && host)
            engine::Log::info(fmt::format("first frame drawn {:.1f} ms after start",
                                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_started).count()));
        if (host) host->pace(world.drewLastFrame());
        else engine::advanceClock(world.clock(), dt);
        if (world.device().quitRequested()) running = false;
    }
    world.applicationPause(true);
    services.store->checkpoint();
    return 0;
}

}  // namespace

int run(const Options& o) {
    engine::LogLevel level;
    if (!engine::Log::parseLevel(o.logLevel, level)) {
        std::fprintf(stderr, "pyxalo: --log-level takes debug, info, game, warn, error or off\n");
        return 2;
    }
    engine::Log::setLevel(level);
    if (o.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s\n", versionText().c_str());
        return 0;
    }
    // The two readers change nothing in the data folder, so they serve while a game runs there.
    if (o.dumpStore) {
        auto store = engine::openStoreReadOnly(engine::dataFolder(identity(), o.dataDir));
        std::cout << engine::jsonText(storeJson(*store)) << '\n';
        return 0;
    }
    if (o.pendingNotifications) {
        json a = json::array();
        for (const auto& n : engine::pendingNotificationsIn(engine::dataFolder(identity(), o.dataDir))) a.push_back(n);
        std::cout << engine::jsonText(a) << '\n';
        return 0;
    }
    if (o.checkLayout) return runLayoutCheck();
    if (!o.scenario.empty()) return runScenarioMode(o);
    if (o.soak) return runSoakMode(o);
    if (o.autoplay && o.headless) return runAutoplayMatch(o);
    return runGame(o);
}

}  // namespace app
