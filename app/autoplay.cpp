#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/enemy.hpp"
#include "enemies/wanderers.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "player/movement.hpp"
#include "player/time_bala.hpp"

namespace app {

using engine::GameObject;
using engine::Vec2;

void AutoPilot::describe(engine::FieldVisitor& v) {
    float give = float(giveUpAfter);
    v.field("giveUpAfter", give, engine::FieldKind::Designer);
    giveUpAfter = give;
    v.field("lastDecision", lastDecision, engine::FieldKind::Code);
}

namespace {

struct Thing {
    Vec2 pos;
    float weight;
};

void collect(engine::World& w, std::string_view tag, std::vector<GameObject*>& scratch, std::vector<Thing>& out,
             float weight) {
    w.findAllWithTag(tag, scratch);
    for (GameObject* o : scratch) out.push_back({o->position().xy(), weight});
}

}  // namespace

float AutoPilot::chooseDirection() {
    engine::World& w = world();
    GameObject& me = gameObject();
    Vec2 p = me.position().xy();
    bool givingUp = m_runningSince >= 0 && time().time - m_runningSince > giveUpAfter;

    // What the bot sees on the screen: things that end the match, things worth shooting, pick-ups.
    static thread_local std::vector<GameObject*> scratch;
    static thread_local std::vector<Thing> threats, targets, pickups;
    threats.clear();
    targets.clear();
    pickups.clear();
    w.findAllWithTag("virus", scratch);
    for (GameObject* o : scratch) {
        auto* e = o->getComponent<game::Enemy>();
        Vec2 q = o->position().xy();
        if (e && e->vidaEnemy < 1) continue;  // dying: it no longer moves, but still touches
        threats.push_back({q, 1.0f});
        targets.push_back({q, e && e->rey ? 1.6f : 1.0f});
    }
    w.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.getComponent<game::balaEnemy>()) threats.push_back({o.position().xy(), 1.2f});
        else if (o.getComponent<game::Vacteria>()) threats.push_back({o.position().xy(), 0.8f});
        else if (o.getComponent<game::Acaro>()) targets.push_back({o.position().xy(), 0.8f});
    });
    for (const char* tag : {"powerUp", "Maxpower", "atomic"}) collect(w, tag, scratch, pickups, 1.0f);
    w.findAllWithTag("Escudo", scratch);
    for (GameObject* o : scratch)
        if (o->parent() == nullptr) pickups.push_back({o->position().xy(), 1.3f});  // not our own shield

    if (givingUp) {
        // Meet the nearest virus, so the match ends the way every match ends.
        float best = 1e9f, bx = p.x;
        for (const Thing& t : threats)
            if (float d = engine::distance(t.pos, p); d < best) best = d, bx = t.pos.x;
        return std::clamp((bx - p.x) * 2.0f, -1.0f, 1.0f);
    }

    float bestX = p.x, bestCost = 1e30f;
    for (int i = -16; i <= 16; ++i) {
        float x = p.x + float(i) * 0.3f;
        float cost = std::abs(x - p.x) * 0.05f;
        for (const Thing& t : threats) {
            float dy = t.pos.y - p.y;
            if (dy < -1.0f || dy > 9.0f) continue;
            float dx = x - t.pos.x;
            // Close threats weigh far more; the width grows with height (they still steer).
            float width = 0.9f + std::max(dy, 0.0f) * 0.12f;
            float near = 1.0f / (0.35f + std::max(dy, 0.0f));
            cost += t.weight * 6.0f * near * std::exp(-(dx * dx) / (2 * width * width));
        }
        for (const Thing& t : targets) {
            float dy = t.pos.y - p.y;
            if (dy < 2.5f) continue;  // too close to stand under
            float dx = x - t.pos.x;
            cost -= t.weight * 0.6f * std::exp(-(dx * dx) / 0.3f) / (1.0f + dy * 0.1f);
        }
        for (const Thing& t : pickups) {
            float dy = t.pos.y - p.y;
            if (std::abs(dy) > 6.0f) continue;
            float dx = x - t.pos.x;
            cost -= t.weight * 0.8f * std::exp(-(dx * dx) / 1.5f);
        }
        if (cost < bestCost) bestCost = cost, bestX = x;
    }
    float dir = (bestX - p.x) / 0.6f;
    return std::clamp(dir, -1.0f, 1.0f);
}

void AutoPilot::steer(float dir) {
    engine::Input& in = input();
    engine::Joystick* js = nullptr;
    if (auto* mover = gameObject().getComponent<game::Player3DExample>()) js = mover->joystick.get();
    if (!js) return;
    auto* bg = js->background.get();
    auto* rect = bg ? bg->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    if (!m_fingerDown) {
        m_center = js->center();
        in.pointer({7, m_center, engine::PointerPhase::Down});
        m_fingerDown = true;
    }
    float radius = rect->size.x * 0.5f;
    in.pointer({7, {m_center.x + dir * radius, m_center.y}, engine::PointerPhase::Move});
}

void AutoPilot::update() {
    game::GameManager* gm = game::matchManager();
    if (!gm) return;
    if (!gm->gameStated) {
        if (m_fingerDown) {
            input().pointer({7, m_center, engine::PointerPhase::Up});
            m_fingerDown = false;
        }
        return;
    }
    if (m_runningSince < 0) m_runningSince = time().time;
    lastDecision = chooseDirection();
    steer(lastDecision);
}

namespace {

engine::Button* findControl(engine::World& w, const std::string& op) {
    engine::Button* found = nullptr;
    w.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* b = o.getComponent<engine::Button>())
            for (const auto& binding : b->onClick)
                if (binding.op == op) found = b;
    });
    return found;
}

}  // namespace

AutoplayResult playOneMatch(engine::World& world, const AutoplayOptions& o) {
    AutoplayResult r;
    auto frame = [&] { world.stepFrame(o.frameDt); };
    int64_t frames = 0;
    int64_t limit = o.maxFrames.value_or(int64_t((o.maxSeconds.value_or(3600) + 120) / o.frameDt));
    // The menu first, as a player starts: it runs the first-start set-up.
    world.loadScene(0);
    frame();
    ++frames;
    if (engine::Button* b = findControl(world, "JugarGame" + std::to_string(o.level))) b->press();
    else world.loadScene(o.level);
    int32_t killsBefore = world.store().getInt("virusDth");
    AutoPilot* pilot = nullptr;
    double startedAt = -1, endedAt = -1;
    game::GameManager* gm = nullptr;
    while (frames < limit) {
        frame();
        ++frames;
        gm = game::matchManager();
        if (!gm) continue;
        if (!pilot) {
            if (GameObject* player = world.find("Player")) {
                pilot = &player->addComponent<AutoPilot>();
                if (o.maxSeconds) pilot->giveUpAfter = *o.maxSeconds;
            }
        }
        if (gm->gameStated && startedAt < 0) startedAt = world.time().time;
        if (gm->inigame && !gm->gameStated && endedAt < 0) endedAt = world.time().time;
        if (endedAt >= 0 && gm->door) break;  // the score is counted up and recorded
    }
    if (!gm || endedAt < 0) {
        r.exitCode = 1;
        r.line = {{"level", o.level}, {"seed", o.seed}, {"error", "the match did not end"}, {"frames", frames}};
        return r;
    }
    engine::Store& st = world.store();
    auto* weapon = world.find("Player") ? world.find("Player")->getComponent<game::timeBala>() : nullptr;
    r.line = {{"level", o.level},
              {"seed", o.seed},
              {"score", gm->virusMuertos},
              {"kills", st.getInt("virusDth") - killsBefore},
              {"coins", weapon ? weapon->monedas : 0},
              {"seconds", std::round((endedAt - std::max(startedAt, 0.0)) * 100) / 100},
              {"frames", frames},
              {"records", {st.getInt("Record"), st.getInt("Record2"), st.getInt("Record3")}},
              {"monedas", st.getInt("monedas")}};
    return r;
}

void AutoplayDemo::tick(engine::World& world) {
    game::GameManager* gm = game::matchManager();
    if (world.hasPendingLoad()) return;
    if (!gm) {
        // In the menu: tap the next level's control after a moment.
        if (m_wait < 0) m_wait = world.time().unscaledTime + 1.5;
        if (world.time().unscaledTime < m_wait) return;
        m_wait = -1;
        m_level = m_level % 3 + 1;
        if (engine::Button* b = findControl(world, "JugarGame" + std::to_string(m_level))) b->press();
        else world.loadScene(m_level);
        return;
    }
    if (GameObject* player = world.find("Player"); player && !player->getComponent<AutoPilot>())
        player->addComponent<AutoPilot>();
    if (gm->inigame && !gm->gameStated && gm->door) {
        if (m_wait < 0) m_wait = world.time().unscaledTime + 3;
        if (world.time().unscaledTime < m_wait) return;
        m_wait = -1;
        // Back to the menu, whose coins and records now include this match.
        if (engine::Button* b = findControl(world, "SalirMenu")) b->press();
        else world.loadScene(0);
    }
}

}  // namespace app
