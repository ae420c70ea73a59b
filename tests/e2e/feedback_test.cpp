// What a match shows of its hits and its end, on the real level content: the effects run beside the
// match's own timings and change none of them.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/efecto_virus.hpp"
#include "enemies/enemy.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "match/game_manager.hpp"
#include "match/spawvirus.hpp"
#include "player/indicador_borde.hpp"
#include "player/paralaje.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;

class Feedback : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        h.store->setInt("ShowCapsule", 1);
        h.loadScene(GetParam());
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        ASSERT_NE(gm = h.comp<game::GameManager>("Manager control"), nullptr);
        ASSERT_NE(cam = h.comp<engine::Camera>("Main Camera"), nullptr);
    }
    bool shown(const char* name) const {
        GameObject* o = h.find(name);
        return o && o->activeInHierarchy();
    }
    test::Harness h;
    game::GameManager* gm = nullptr;
    engine::Camera* cam = nullptr;
};

// The capsule stands still until a virus reaches it: the first kill pops a ring, the fatal contact
// bursts, flashes and shakes the view, and all of that is gone again a second later.
TEST_P(Feedback, AKillPopsAndTheFatalContactBurstsFlashesAndShakes) {
    bool popped = false;
    float idleShake = 0;
    for (int f = 0; f < 60 * 240 && !(gm->inigame && !gm->gameStated); ++f) {
        h.frames(1);
        if (gm->gameStated) idleShake = std::max(idleShake, std::abs(cam->shake.x) + std::abs(cam->shake.y));
        h.world->forEachObject([&](GameObject& o) {
            if (o.name() != "Estallido") return;
            if (auto* sr = o.getComponent<engine::SpriteRenderer>(); sr && sr->color.a > 0) popped = true;
        });
    }
    ASSERT_TRUE(gm->inigame && !gm->gameStated) << "the match did not end";
    EXPECT_TRUE(popped) << "no kill showed its ring";
    EXPECT_LT(idleShake, 0.2f) << "a kill shakes the view only a little";

    h.frames(1);
    // The game-over panel is up from this frame on, growing in over the burst rather than drawn once
    // at full size first.
    ASSERT_TRUE(shown("Tarjeta Over"));
    EXPECT_LT(h.find("Tarjeta Over")->localScale().x, 1.0f);
    auto* burst = h.comp<engine::ParticleSystem>("Explosion Capsula");
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->aliveCount(), 0);
    EXPECT_TRUE(shown("Destello Luz"));
    auto* ring = h.find("Onda Capsula")->getComponent<engine::SpriteRenderer>();
    EXPECT_GT(ring->color.a, 0.0f) << "the capsule's ring goes out with the burst";
    EXPECT_GT(std::abs(cam->shake.x) + std::abs(cam->shake.y), 0.0f);
    const engine::Vec3 camAt = h.find("Main Camera")->position();

    h.advance(1.0f);
    EXPECT_FALSE(shown("Destello Luz"));
    EXPECT_EQ(cam->shake.x, 0.0f);
    EXPECT_EQ(cam->shake.y, 0.0f);
    // The shake moved the drawn view only.
    EXPECT_EQ(h.find("Main Camera")->position().x, camAt.x);
}

// Each background layer follows the camera by its own share of the move, and stays over the view.
TEST_P(Feedback, ParallaxLayersSlideAtTheirOwnSpeeds) {
    GameObject* camObj = h.find("Main Camera");
    GameObject* player = h.find("Player");
    int layers = 0;
    float last = 1e9f;
    for (float px : {0.0f, 3.0f, 40.0f, -57.5f}) {
        // The camera follows the capsule.
        player->setPosition({px, player->position().y, 0});
        h.frames(1);
        const float x = camObj->position().x;
        EXPECT_NE(x, last);
        last = x;
        h.world->forEachObject([&](GameObject& o) {
            auto* p = o.getComponent<game::Paralaje>();
            if (!p) return;
            ++layers;
            const float expected = p->origen + x * p->factor;
            const float offset = o.position().x - expected;
            EXPECT_NEAR(offset / p->ancho, std::round(offset / p->ancho), 1e-3) << o.name() << " at " << x;
            EXPECT_LE(std::abs(o.position().x - x), p->ancho / 2 + 1e-3f) << o.name() << " at " << x;
        });
    }
    EXPECT_GE(layers, 2 * 4);
}

// A virus out of view gets one marker, at the view's edge on the line from the centre, pointing at it
// in its colour; in view it has none.
TEST_P(Feedback, AVirusOutOfViewIsMarkedAtTheEdge) {
    auto* ind = h.comp<game::IndicadorBorde>("Indicadores");
    ASSERT_NE(ind, nullptr);
    h.world->forEachObject([&](GameObject& o) {
        if (o.getComponent<game::Spawvirus>()) o.setActive(false);
        if (o.tag() == "virus") h.world->destroy(o);
    });
    h.frames(1);
    GameObject* v = h.world->instantiate(engine::TemplateRef{h.content->findTemplate("VirusAzul")}, {0, 0, 0},
                                         engine::Quat{});
    ASSERT_NE(v, nullptr);
    const float hh = cam->orthographicSize, hw = hh * 1080.0f / 1920.0f, m = ind->margen;
    struct Case {
        float fx, fy;          // where the virus is, in half-views from the centre
        bool marked;
        float ex, ey, angle;   // where the marker is, in world units from the centre, and its heading
    };
    const Case cases[] = {
        {3, 0, true, hw - m, 0, 0},
        {0, 1.5f, true, 0, hh - m, 90},
        {-2, 0, true, -(hw - m), 0, 180},
        {0.5f, 0.5f, false, 0, 0, 0},
        {0, -0.9f, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const engine::Vec3 c = h.find("Main Camera")->position();
        v->setPosition({c.x + k.fx * hw, c.y + k.fy * hh, 0});
        h.frames(1);
        SCOPED_TRACE(testing::Message() << "virus at " << k.fx << ", " << k.fy << " half-views");
        const engine::Vec3 at = h.find("Main Camera")->position();
        int shown = 0;
        h.world->forEachObject([&](GameObject& o) {
            if (!o.parent() || o.parent()->name() != "Indicadores") return;
            auto* sr = o.getComponent<engine::SpriteRenderer>();
            if (!sr || sr->color.a <= 0) return;
            ++shown;
            // The virus moved a little in its own frame: a tolerance of a few of its steps.
            EXPECT_NEAR(o.position().x - at.x, k.ex, 0.25f);
            EXPECT_NEAR(o.position().y - at.y, k.ey, 0.25f);
            float heading = o.rotation().toEuler().z;
            heading -= 360 * std::round((heading - k.angle) / 360);
            EXPECT_NEAR(heading, k.angle, 5);
            EXPECT_NEAR(sr->color.b, v->getComponent<game::EfectoVirus>()->tinte.b, 1e-3);
        });
        EXPECT_EQ(shown, k.marked ? 1 : 0);
        EXPECT_EQ(ind->mostrados, shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Feedback, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
