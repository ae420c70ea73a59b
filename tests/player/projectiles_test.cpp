// Bullets in flight, the bomb's explosions, the aura's turn and timed self-removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics.hpp"
#include "match/game_manager.hpp"
#include "match/time_effects.hpp"
#include "player/projectiles.hpp"
#include "player/time_bala.hpp"
#include "player_support.hpp"

namespace {

using playertest::WeaponSetup;
using playertest::weaponScene;

// A collider without a rigid body: it stays where it is put, and the contact comes from the
// projectile flying into it. The ContactProbe notes the tag of whatever touches it.
std::string staticTarget(const std::string& name, const std::string& tag, float x, float y, bool active = true) {
    return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(, 0], "components": [{"type": "CircleCollider2D", "radius": 0.3}, {"type": "ContactProbe"}]})";
}

class BulletTest : public ::testing::Test {
protected:
    void load(const std::string& extra = "") {
        h.store->setInt("ShowCapsule", 1);
        WeaponSetup s;
        // Two copies are enough here, since these tests launch one bullet each, by hand, and do
        // not wait for the fire timer.
        s.pooSize = 2;
        s.extraObjects = extra;
        p.scene(weaponScene(s));
        ASSERT_EQ(h.world->loadError(), "");
        weapon = h.comp<game::timeBala>("Player");
        ASSERT_NE(weapon, nullptr);
    }
    double now() const { return h.world->time().time; }
    void runUntil(double gameTime) {
        while (now() < gameTime) h.frames(1);
    }
    // Compares object identity: a launched bullet is out of objPool until it returns, so this
    // tells flight from rest independently of the active flag.
    bool inPool(const engine::GameObject* b) const {
        return std::any_of(weapon->objPool.begin(), weapon->objPool.end(),
                           [&](const engine::ObjectRef& r) { return r.get() == b; });
    }

    playertest::PlayerHarness p;
    test::Harness& h = p.h;
    game::timeBala* weapon = nullptr;
};

struct FlightCase {
    float timeScale;
    // Lifetime divided by time scale: 1.5 s of game time at scale 0.5 takes 3 real seconds.
    float realSecondsToReturn;
};

class BulletFlight : public BulletTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(BulletFlight, FliesUpAndIsBackInThePoolAfterItsLifetimeOfGameTime) {
    const FlightCase& c = GetParam();
    load();
    // The waiting copies are inactive, but named() reaches them as well, so the lifetime is in
    // place before the launch.
    for (engine::GameObject* b : p.named("Bullet")) b->getComponent<game::bala>()->balaLifeTime = 1.5f;
    h.world->time().timeScale = c.timeScale;
    engine::GameObject* b = weapon->GenerarBalaPool({2, 0}, engine::Quat::identity());
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(inPool(b));
    h.advance(1);
    // advance() counts real seconds, so one of them at scale 0.5 covers 6 units instead of 12. The
    // tolerance is slightly more than one frame of flight, 0.2 units.
    EXPECT_NEAR(b->position().y, 12 * c.timeScale, 0.25f);
    EXPECT_FLOAT_EQ(b->position().x, 2);
    // The velocity itself stays at 12 units per second of game time; slow motion shortens the
    // steps, not the speed.
    EXPECT_FLOAT_EQ(b->getComponent<engine::Rigidbody2D>()->velocity().y, 12);
    // Takes the total to 0.05 s before the return, and the 0.1 s below carries it just past: 1.45
    // and 1.55 s at full speed, 2.95 and 3.05 s at half.
    h.advance(c.realSecondsToReturn - 1 - 0.05f);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(inPool(b));
    h.advance(0.1f);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(inPool(b));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, BulletFlight, ::testing::Values(FlightCase{1, 1.5f}, FlightCase{0.5f, 3}));

TEST_F(BulletTest, RelaunchKeepsTheSidewaysSpeedAndReplacesTheVerticalOne) {
    load();
    engine::GameObject* b = weapon->GenerarBalaPool({0, 0}, engine::Quat::identity());
    auto* body = b->getComponent<engine::Rigidbody2D>();
    // Values unlike those of a fresh launch: adding to the vertical speed would give -28, and
    // resetting the whole vector would lose the 3.
    body->setVelocity({3, -40});
    b->getComponent<game::bala>()->Reiniciar();
    EXPECT_FLOAT_EQ(body->velocity().x, 3);
    EXPECT_FLOAT_EQ(body->velocity().y, 12);
}

TEST_F(BulletTest, BulletPassesThroughTwoVirusesAndFliesOn) {
    load(staticTarget("V1", "virus", 0, 3) + staticTarget("V2", "virus", 0, 6));
    engine::GameObject* b = weapon->GenerarBalaPool({0, 0}, engine::Quat::identity());
    // 0.7 s at 12 units per second reach y 8.4, beyond both viruses at 3 and 6.
    h.advance(0.7f);
    // Comparing the whole list also proves that the pass made a single contact, not one for each
    // frame of overlap.
    EXPECT_EQ(h.comp<playertest::ContactProbe>("V1")->tags, (std::vector<std::string>{"bala"}));
    EXPECT_EQ(h.comp<playertest::ContactProbe>("V2")->tags, (std::vector<std::string>{"bala"}));
    EXPECT_TRUE(b->activeSelf());
    EXPECT_GT(b->position().y, 7.5f);
}

class BombTest : public BulletTest {
protected:
    void loadBomb(const std::string& tag) {
        h.store->setInt("StadoSonido", 0);
        // This scene has no weapon, so the inherited weapon pointer stays null. The second target
        // waits inactive at y 20, out of the way until a test moves it.
        p.scene(R"({"name": "SlowMotion", "components": [{"type": "slowMotion"}]})" +
                staticTarget("Target", tag, 0, 2) + staticTarget("Second", "virus", 0, 20, false));
        ASSERT_EQ(h.world->loadError(), "");
        engine::TemplateRef t{h.content->findTemplate("PlayerTestBomb")};
        ASSERT_TRUE(t);
        // Turned by 70 degrees so that a shock wave copying the bomb's rotation would differ from
        // its template's 30.
        bomb = h.world->instantiate(t, {0, 0, 0}, engine::Quat::euler(0, 0, 70));
        ASSERT_NE(bomb, nullptr);
    }
    // Runs frames until the device has been asked for `n` vibrations of 53 ms; the game time then.
    double untilExplosions(int n) {
        // The count runs from the start of the test, so a second explosion is awaited with n = 2.
        // The limit of 600 frames ends the wait if none comes.
        for (int i = 0; i < 600 && p.vibrations(53) < n; ++i) h.frames(1);
        EXPECT_EQ(p.vibrations(53), n);
        return now();
    }
    engine::GameObject* bomb = nullptr;
};

TEST_F(BombTest, VirusContactSlowsTimeVibratesSoundsLeavesAShockWaveAndRemovesTheBombLater) {
    loadBomb("virus");
    double first = untilExplosions(1);
    EXPECT_LT(h.world->time().timeScale, 1.0f);
    EXPECT_EQ(p.plays("explosion"), 1);  // sound is off: the explosion plays anyway
    std::vector<engine::GameObject*> waves = p.named("Onda");
    ASSERT_EQ(waves.size(), 1u);
    // Exact equality holds just in the frame of the explosion: the bomb flies on while the wave
    // keeps its place.
    EXPECT_EQ(waves[0]->position(), bomb->position());
    EXPECT_NEAR(waves[0]->rotation().zAngle(), 30, 1e-3);  // the template's, not the bomb's 70
    EXPECT_GT(bomb->position().y, 1);
    // Waits in game time because the explosion has slowed the clock; a second of game time now
    // lasts longer than a real one.
    runUntil(first + 0.95);
    // Fatal on purpose: the next line reads through the bomb pointer, which must not be used once
    // the object is gone.
    ASSERT_EQ(p.countNamed("Bomb"), 1);
    EXPECT_GT(bomb->position().y, 2.5f);  // still flying
    runUntil(first + 1.02);
    h.frames(1);
    EXPECT_EQ(p.countNamed("Bomb"), 0);
    EXPECT_EQ(p.countNamed("Onda"), 1);
}

TEST_F(BombTest, SecondVirusWithinTheSecondExplodesAgainButTheFirstRemovalStands) {
    loadBomb("virus");
    double first = untilExplosions(1);
    runUntil(first + 0.4);
    engine::GameObject* second = h.find("Second");
    // Placed half a unit ahead of the bomb before being activated, so that its contact happens
    // right here.
    second->setPosition(bomb->position() + engine::Vec3{0, 0.5f, 0});
    second->setActive(true);
    untilExplosions(2);
    EXPECT_EQ(p.countNamed("Onda"), 2);
    EXPECT_EQ(p.plays("explosion"), 2);
    // The removal set by the first explosion is due at first + 1. Had the second one, at about
    // first + 0.4, restarted it, the bomb would last until about first + 1.4.
    runUntil(first + 0.95);
    EXPECT_EQ(p.countNamed("Bomb"), 1);
    runUntil(first + 1.02);
    h.frames(1);
    EXPECT_EQ(p.countNamed("Bomb"), 0);
}

struct TagCase {
    const char* tag;
    bool explodes;
};

class BombTags : public BombTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(BombTags, OnlyVirusAndCeilingSetItOff) {
    loadBomb(GetParam().tag);
    // Long enough for either outcome: an exploding bomb has been removed by then, and one that
    // passes its target has flown for two seconds.
    h.advance(2);
    int n = GetParam().explodes ? 1 : 0;
    EXPECT_EQ(p.vibrations(53), n);
    EXPECT_EQ(p.countNamed("Onda"), n);
    EXPECT_EQ(p.plays("explosion"), n);
    EXPECT_EQ(p.countNamed("Bomb"), 1 - n);
    // The bomb pointer may be read in this branch alone, since an exploded bomb no longer exists.
    // Twelve units in two seconds is a speed of 6, straight up despite the 70 degrees of rotation.
    if (!GetParam().explodes) {
        EXPECT_EQ(h.world->time().timeScale, 1.0f);
        EXPECT_NEAR(bomb->position().y, 12, 0.25f);
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, BombTags,
                         ::testing::Values(TagCase{"virus", true}, TagCase{"techo", true}, TagCase{"powerUp", false},
                                           TagCase{"player", false}, TagCase{"bala", false}, TagCase{"Escudo", false}));

struct AuraCase {
    int velocidad;
    float timeScale;
    float degreesAfterOneSecond;
};

class AuraTurn : public ::testing::TestWithParam<AuraCase> {};

TEST_P(AuraTurn, TurnsByMinusFortyFiveTimesVelocidadPerSecondOfGameTime) {
    const AuraCase& c = GetParam();
    playertest::PlayerHarness p;
    p.scene(R"({"name": "Aura", "components": [{"type": "GiroAura", "velocidad": )" + std::to_string(c.velocidad) + "}]}");
    p.h.world->time().timeScale = c.timeScale;
    // Time and angle are both read after the scene's first frame, because the aura may already
    // have turned in it.
    double start = p.h.world->time().time;
    float before = p.h.find("Aura")->rotation().zAngle();
    // 30 frames are half a second at normal scale, so velocidad 2 turns the aura by -45 degrees.
    // With such a small turn, plain subtraction of the two angles is enough.
    p.h.frames(30);
    double gameSeconds = p.h.world->time().time - start;
    float turned = p.h.find("Aura")->rotation().zAngle() - before;
    EXPECT_NEAR(turned, c.degreesAfterOneSecond * float(gameSeconds), 0.05f);
    // Confirms how much game time went by: 0.5 s at scale 1, and none at scale 0, where the angle
    // has to stand still.
    EXPECT_NEAR(gameSeconds, 0.5 * c.timeScale, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, AuraTurn,
                         ::testing::Values(AuraCase{2, 1, -90}, AuraCase{1, 1, -45}, AuraCase{0, 1, 0},
                                           AuraCase{-2, 1, 90}, AuraCase{2, 0, 0}));

TEST(DelayDestroy, LifeTimeZeroRemovesTheObjectInItsFirstFrame) {
    playertest::PlayerHarness p;
    p.scene(R"({"name": "Spark", "components": [{"type": "delayDestroy", "lifeTime": 0}]})");
    // scene() has already run the first frame, so no further one is needed.
    EXPECT_EQ(p.h.find("Spark"), nullptr);
}

TEST(DelayDestroy, RemovesTheObjectLifeTimeAfterItsFirstFrame) {
    playertest::PlayerHarness p;
    p.scene(R"({"name": "Spark", "components": [{"type": "delayDestroy", "lifeTime": 0.5}]})");
    // The first frame ran inside scene(), so the checks fall at 0.45 and 0.55 s after it, on
    // either side of the lifetime of 0.5.
    p.h.advance(0.45f);
    EXPECT_NE(p.h.find("Spark"), nullptr);
    p.h.advance(0.1f);
    EXPECT_EQ(p.h.find("Spark"), nullptr);
}

}  // namespace
