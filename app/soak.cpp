#include "app/soak.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.hpp"
#include "core/vocabulary.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/headless.hpp"
#include "engine/json_text.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"

namespace app {

using nlohmann::json;

int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}

namespace {

// The active on-screen control bound to `op`, as a finger would find it.
engine::Button* control(engine::World& w, const std::string& op) {
    engine::Button* found = nullptr;
    w.forEachObject([&](engine::GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* b = o.getComponent<engine::Button>())
            for (const auto& binding : b->onClick)
                if (binding.op == op) found = b;
    });
    return found;
}

class SoakRun {
public:
    SoakRun(engine::World& world, const SoakOptions& o, std::ostream& out) : m_world(world), m_o(o), m_out(out) {}

    int run() {
        // Scene loads take effect at the start of the next frame, as they do for a player.
        m_world.loadScene(0);
        frame();
        std::vector<int64_t> rss;
        bool allEnded = true;
        for (int match = 1; match <= m_o.matches; ++match) {
            int level = (match - 1) / 2 % 3 + 1;
            int64_t before = m_frames;
            json line = {{"match", match}, {"level", level}};
            // Each level is played twice: from the menu, then through "play again".
            bool inMenu = game::matchManager() == nullptr;
            std::string problem = enter(inMenu ? "JugarGame" + std::to_string(level) : std::string("JugarOtra"));
            int score = 0;
            bool quit = false;
            if (problem.empty()) problem = play(score, quit);
            if (quit) line["endedBy"] = "pause panel";
            if (problem.empty() && match % 2 == 0) problem = enter("SalirMenu");
            if (!problem.empty()) {
                allEnded = false;
                line["error"] = problem;
                m_world.loadScene(0);
                frame();
            }
            line["score"] = score;
            line["frames"] = m_frames - before;
            rss.push_back(residentBytes());
            line["rssKb"] = rss.back() / 1024;
            m_out << engine::jsonText(line) << '\n';
            m_out.flush();
        }
        size_t from = std::min<size_t>(10, rss.size());
        int64_t at = from ? rss[from - 1] : 0;
        int64_t most = from ? *std::max_element(rss.begin() + long(from - 1), rss.end()) : 0;
        bool flat = most - at < kSoakFlatBytes;
        m_out << json{{"soak", m_o.matches},
                      {"allEnded", allEnded},
                      {"fromMatch", from},
                      {"rssAtKb", at / 1024},
                      {"maxRssKb", most / 1024},
                      {"flat", flat}}
                     .dump()
              << '\n';
        m_out.flush();
        return allEnded && flat ? 0 : 1;
    }

private:
    void frame() {
        m_world.stepFrame(m_o.frameDt);
        // The device clock runs with the frames, as in the scenario runner.
        engine::advanceClock(m_world.clock(), m_o.frameDt);
        ++m_frames;
    }

    // Taps the control bound to `op` and waits until the scene it loads has been built.
    std::string enter(const std::string& op) {
        engine::Button* b = control(m_world, op);
        if (!b) return "no active control for " + op + " in " + m_world.activeSceneName();
        b->press();
        for (int i = 0; i < 10 && (i == 0 || m_world.hasPendingLoad()); ++i) frame();
        if (!m_world.loadError().empty()) return m_world.loadError();
        return {};
    }

    // Lets the bot play until the match is over and its score has been counted up and recorded. A
    // match that the bot cannot end by itself (it gave up, but nothing came to meet it) is ended as a
    // player would end it: the pause control, then the pause panel's "end the match" control.
    std::string play(int& score, bool& quit) {
        int64_t limit = int64_t((m_o.maxSeconds.value_or(3600) + 120) / m_o.frameDt);
        double quitAfter = m_o.maxSeconds.value_or(3600) + 30;
        bool pilot = false;
        double startedAt = -1;
        int64_t pausedAt = -1;
        for (int64_t i = 0; i < limit; ++i) {
            frame();
            game::GameManager* gm = game::matchManager();
            if (!gm) return "the level has no match manager";
            if (!pilot) {
                if (engine::GameObject* player = m_world.find(game::objects::Player)) {
                    auto& p = player->addComponent<AutoPilot>();
                    if (m_o.maxSeconds) p.giveUpAfter = *m_o.maxSeconds;
                    pilot = true;
                }
            }
            if (gm->gameStated && startedAt < 0) startedAt = m_world.time().time;
            if (startedAt >= 0 && !gm->gameStated && gm->door) {
                score = gm->virusMuertos;
                return {};
            }
            if (gm->gameStated && pausedAt < 0 && m_world.time().time - startedAt > quitAfter) {
                engine::Button* pause = control(m_world, "AbrirPanel");
                if (!pause) return "the match did not end and there is no pause control";
                pause->press();
                pausedAt = i;
                quit = true;
            }
            // The panel's controls answer once it has come up.
            if (pausedAt >= 0 && i == pausedAt + 60) {
                engine::Button* end = control(m_world, "OverGame");
                if (!end) return "the pause panel has no control that ends the match";
                end->press();
            }
        }
        return startedAt >= 0 ? "the match did not end" : "the match did not start";
    }

    engine::World& m_world;
    const SoakOptions& m_o;
    std::ostream& m_out;
    int64_t m_frames = 0;
};

}  // namespace

int runSoak(engine::World& world, const SoakOptions& options, std::ostream& out) {
    return SoakRun(world, options, out).run();
}

}  // namespace app
