// The capsule's weapon: the fire timer, the bullet pool and the shots that have nothing to fire.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "match/game_manager.hpp"
#include "player/projectiles.hpp"
#include "player/time_bala.hpp"
#include "player_support.hpp"
#include "support/param_name.hpp"

namespace {

using playertest::WeaponSetup;
using playertest::weaponScene;

// Loads a scene with one capsule, then steps frames and watches shots from outside: by the sound
// they start, the pool's objects and the log. Tests call load first, which fills weapon and
// manager; most then set gameStated by hand, so the first shot comes at its due time of 2 s
// instead of after the countdown.
class WeaponTest : public ::testing::Test {
protected:
    void load(const WeaponSetup& s = {}, int capsule = 1) {
        // The store is filled before the scene, because scene() also runs the first frame, and by
        // its end the pool already holds copies for the selected capsule. Sound must be on, since
        // shotTimes sees a shot only by its sound.
        h.store->setInt("ShowCapsule", capsule);
        h.store->setInt("StadoSonido", 1);
        p.scene(weaponScene(s));
        ASSERT_EQ(h.world->loadError(), "");
        weapon = h.comp<game::timeBala>("Player");
        manager = h.comp<game::GameManager>("Manager control");
        ASSERT_NE(weapon, nullptr);
        ASSERT_NE(manager, nullptr);
    }
    double now() const { return h.world->time().time; }
    // Runs frames and returns the game time of every frame in which the shot sound started.
    std::vector<double> shotTimes(int frames) {
        std::vector<double> out;
        // Stepping one frame at a time ties each shot to the time of its frame; two sounds within
        // one frame would give one entry.
        for (int i = 0; i < frames; ++i) {
            int before = p.plays("shot");
            h.frames(1);
            if (p.plays("shot") > before) out.push_back(now());
        }
        return out;
    }
    // The copies of the pool, in the order they were made.
    std::vector<engine::GameObject*> bullets(const std::string& name = "Bullet") { return p.named(name); }

    playertest::PlayerHarness p;
    // Refers into p, so p has to be declared first.
    test::Harness& h = p.h;
    game::timeBala* weapon = nullptr;
    game::GameManager* manager = nullptr;
};

// A due time that passes during the countdown is neither lost nor fired early: the shot stays due,
// and the frame after gameStated turns true fires it.
TEST_F(WeaponTest, NothingFiresDuringTheCountdownAndTheFirstRunningFrameFires) {
    load();
    // The due time of 2 s passes during the 3.8 s countdown without a shot.
    std::vector<double> shots = shotTimes(int(3.7 / h.dt));
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(manager->gameStated);
    while (!manager->gameStated) h.frames(1);
    double started = now();
    shots = shotTimes(1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0], started + h.dt, 1e-6);
}

TEST_F(WeaponTest, NextShotIsCountedFromTheActualShotNotFromTheDueTime) {
    // Frames of 0.4 s never land on a due time: each shot is late, and the lateness carries on.
    h.dt = 0.4f;
    load({.pooSize = 8, .shotBetw = 1});
    manager->gameStated = true;
    // Frames fall at 2.0, 2.4, 2.8, 3.2 and so on. After the shot at 2.0 the next is due at 3.0
    // and fires at 3.2, then 4.4 and 5.6, so every gap is 1.2. Counting from due times would give
    // 3.2 and then 4.0, a gap of 0.8.
    std::vector<double> shots = shotTimes(14);
    ASSERT_GE(shots.size(), 4u);
    EXPECT_NEAR(shots[0], 2.0, 1e-4);
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 1.2, 1e-4) << "shot " << i;
}

TEST_F(WeaponTest, IntervalShorterThanAFrameGivesOneShotPerFrame) {
    // About seven shots fall between 2 s and 2.1 s and 30 more are measured, so 40 bullets suffice
    // even if none comes back in time.
    load({.pooSize = 40, .shotBetw = 0.001f});
    manager->gameStated = true;
    h.frames(int(2.1 / h.dt));  // past the first due time
    std::vector<double> shots = shotTimes(30);
    EXPECT_EQ(shots.size(), 30u);
}

// The due time is fixed at the moment of a shot, with the interval valid then. After the shot at
// 2.0 the next stays due at 3.0 although shotBetw drops to 0.2 at 2.5; the following ones come at
// about 3.2 and 3.4.
TEST_F(WeaponTest, NewIntervalTakesEffectFromTheShotAfterNext) {
    load({.pooSize = 10, .shotBetw = 1});
    manager->gameStated = true;
    std::vector<double> shots = shotTimes(int(2.5 / h.dt));
    ASSERT_EQ(shots.size(), 1u);
    // The next shot is due in about 0.5 s; the shorter interval only counts after it.
    weapon->shotBetw = 0.2f;
    std::vector<double> later = shotTimes(int(1.2 / h.dt));
    ASSERT_GE(later.size(), 3u);
    EXPECT_NEAR(later[0] - shots[0], 1.0, 2 * h.dt);
    EXPECT_NEAR(later[1] - later[0], 0.2, 2 * h.dt);
    EXPECT_NEAR(later[2] - later[1], 0.2, 2 * h.dt);
}

// Each capsule fires the template of its own row: the row under test gets the distinct bullet.
class CapsuleBullet : public WeaponTest, public ::testing::WithParamInterface<int> {};

TEST_P(CapsuleBullet, FiresCopiesOfItsRowsTemplate) {
    int capsule = GetParam();
    WeaponSetup s;
    s.bullets.assign(7, "PlayerTestBullet");
    s.bullets[size_t(capsule - 1)] = "PlayerTestSpada";
    load(s, capsule);
    EXPECT_EQ(p.countNamed("Spada"), 3);
    // No copy of the other six rows' template exists, so the pool is built from the selected row
    // alone.
    EXPECT_EQ(p.countNamed("Bullet"), 0);
    engine::GameObject* shot = weapon->GenerarBalaPool({0, 0}, engine::Quat::identity());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->name(), "Spada");
}

INSTANTIATE_TEST_SUITE_P(Capsules, CapsuleBullet, ::testing::Range(1, 8), test::PrintedName{"Capsule"});

// With shots at 2.0, 2.5 and 3.0, bullet 0 is back after its second of flight, well before its
// next turn at 3.5. The bullets therefore go round in the order they were made. The eighth shot is
// due at 5.5, inside the 6 s bound of the loop.
TEST_F(WeaponTest, PoolOfThreeWithHalfSecondShotsAndOneSecondBulletsNeverRunsDry) {
    load({.pooSize = 3, .shotBetw = 0.5f});
    std::vector<engine::GameObject*> made = bullets();
    ASSERT_EQ(made.size(), 3u);
    for (engine::GameObject* b : made) EXPECT_FALSE(b->activeSelf());
    manager->gameStated = true;
    // A shot leaves its bullet exactly at the muzzle (0, 1); bullets in flight are above it.
    std::vector<size_t> order;
    for (int i = 0; i < int(6 / h.dt) && order.size() < 8; ++i) {
        if (shotTimes(1).empty()) continue;
        for (size_t k = 0; k < made.size(); ++k)
            if (made[k]->activeSelf() && made[k]->position().y == 1.0f) order.push_back(k);
    }
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(p.countNamed("Bullet"), 3);
    EXPECT_EQ(h.logCount("no bullet to fire: the pool is empty"), 0);
}

// The pool is a queue. Returning 2, 0, 1 must hand out 2, 0, 1 again, where a stack would give 1,
// 0, 2. Taking from the emptied pool yields null, and a returned bullet is inactive until it is
// taken again.
TEST_F(WeaponTest, BulletsLeaveThePoolInTheOrderTheyCameBack) {
    WeaponSetup s;
    s.bullets.assign(7, "PlayerTestPlainBullet");
    load(s);
    std::vector<engine::GameObject*> made = bullets("Plain");
    ASSERT_EQ(made.size(), 3u);
    for (engine::GameObject* b : made) EXPECT_EQ(weapon->GenerarBalaPool({0, 0}, {}), b);
    EXPECT_EQ(weapon->GenerarBalaPool({0, 0}, {}), nullptr);
    for (int i : {2, 0, 1}) weapon->ReturnObjToPool(*made[size_t(i)]);
    for (engine::GameObject* b : made) EXPECT_FALSE(b->activeSelf());
    for (int i : {2, 0, 1}) EXPECT_EQ(weapon->GenerarBalaPool({0, 0}, {}), made[size_t(i)]);
}

TEST_F(WeaponTest, BulletsArePlacedAtZeroDepthWithTheMuzzlesRotation) {
    load({.muzzle = "[0.5, 1, 5]", .muzzleRotation = "[0, 0, 40]"});
    manager->gameStated = true;
    h.advance(1.9f);
    // Stops in the very frame of the shot, before the bullet has moved away from the muzzle. The
    // muzzle lies at depth 5, so a depth of 0 cannot have been copied from it.
    while (shotTimes(1).empty()) {}
    engine::GameObject* b = bullets()[0];
    ASSERT_TRUE(b->activeSelf());
    EXPECT_FLOAT_EQ(b->position().x, 0.5f);
    EXPECT_FLOAT_EQ(b->position().y, 1);
    EXPECT_EQ(b->position().z, 0);
    EXPECT_NEAR(b->rotation().zAngle(), 40, 1e-3);
    h.advance(0.5f);
    EXPECT_EQ(b->position().z, 0);
}

TEST_F(WeaponTest, BulletWithoutReiniciarReceiverIsStillPlacedAndActivated) {
    WeaponSetup s;
    s.bullets.assign(7, "PlayerTestPlainBullet");
    load(s);
    // Counted after loading, so that only lines caused by the shot and the frames after it can
    // make the difference.
    size_t logsBefore = h.logs.size();
    engine::GameObject* b = weapon->GenerarBalaPool({1, 2}, engine::Quat::euler(0, 0, 90));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->position(), (engine::Vec3{1, 2, 0}));
    EXPECT_NEAR(b->rotation().zAngle(), 90, 1e-3);
    h.frames(3);
    EXPECT_EQ(h.logs.size(), logsBefore);
}

// A store value that is no capsule (damaged, hand-edited) plays as capsule 1 and says so once.
class CapsuleOutsideTheTable : public WeaponTest, public ::testing::WithParamInterface<int> {};

TEST_P(CapsuleOutsideTheTable, FiresAsCapsuleOneAndWarnsOnce) {
    const int capsule = GetParam();
    WeaponSetup s;
    // Only row 1 holds this template, so three copies of it prove that the fallback picked row 1.
    s.bullets[0] = "PlayerTestSpada";
    load(s, capsule);
    EXPECT_EQ(weapon->selectedCap, 1);
    EXPECT_EQ(p.countNamed("Spada"), 3);
    manager->gameStated = true;
    h.advance(4);
    EXPECT_GE(p.plays("shot"), 2);
    // 3 is in no column of the restore table, so the 0.7 below can only come from OffPower.
    weapon->shotBetw = 3;
    weapon->call("OffPower");
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.7f);  // capsule 1's column
    EXPECT_EQ(h.logCount("the selected capsule " + std::to_string(capsule) +
                         " is not one of 1 to 7; the capsule fires as capsule 1"),
              1);
}

// Both neighbours of the range and the extremes of int; for INT32_MIN, computing capsule - 1
// before checking the range would overflow.
INSTANTIATE_TEST_SUITE_P(Store, CapsuleOutsideTheTable, ::testing::Values(0, 8, -1, INT32_MIN, INT32_MAX),
                         test::PrintedName{"Capsule"});

// A shot with nothing to fire is skipped whole and said once.
TEST_F(WeaponTest, ARowWithoutATemplateSkipsEveryShotAndSaysWhyOnce) {
    WeaponSetup s;
    s.bullets[2] = "";
    load(s, 3);
    EXPECT_EQ(p.countNamed("Bullet"), 0);
    EXPECT_EQ(weapon->shoterBala.tpl, nullptr);
    manager->gameStated = true;
    h.advance(4);
    EXPECT_EQ(p.plays("shot"), 0);
    // An empty state name means the hand animation was never started, so the skipped shots left no
    // trace but the log line.
    EXPECT_EQ(h.comp<engine::Animator>("Hand")->currentState(), "");
    EXPECT_EQ(h.logCount("no bullet to fire: capsule 3 has no bullet template"), 1);
}

TEST_F(WeaponTest, EmptyPoolSkipsTheShotUntilABulletIsBack) {
    // One bullet of 1 s and shots every 0.3 s: three shots find the pool empty.
    load({.pooSize = 1, .shotBetw = 0.3f});
    manager->gameStated = true;
    h.advance(1.9f);
    // Fires at 2.0, finds the pool empty at 2.3, 2.6 and 2.9, and fires again at 3.2. A skipped
    // shot uses up its interval: retrying each frame would fire at about 3.0, as soon as the
    // bullet is back. Each of the four intervals may end a frame late, hence the tolerance.
    std::vector<double> shots = shotTimes(int(1.5 / h.dt));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[1] - shots[0], 1.2, 4 * h.dt);
    EXPECT_EQ(h.logCount("no bullet to fire: the pool is empty"), 1);
    EXPECT_EQ(p.countNamed("Bullet"), 1);
}

TEST_F(WeaponTest, NoPoolAtAllSkipsTheShotWithoutSoundOrAnimation) {
    load({.pooSize = 0});
    manager->gameStated = true;
    h.advance(3);
    EXPECT_EQ(p.plays("shot"), 0);
    EXPECT_FALSE(h.comp<engine::Animator>("Hand")->isPlaying());
    EXPECT_EQ(h.logCount("no bullet to fire: the pool is empty"), 1);
}

TEST_F(WeaponTest, EachShotPlaysTheShotSoundOnlyWithSoundOnAndRestartsTheHand) {
    load({.pooSize = 5, .shotBetw = 0.5f});
    manager->gameStated = true;
    h.advance(1.9f);
    while (shotTimes(1).empty()) {}
    auto* hand = h.comp<engine::Animator>("Hand");
    EXPECT_EQ(hand->currentState(), "Standar Ani Players");
    // The hand's track runs from x = 0 to 10 in one second, so 0.4 s after a shot it stands near
    // 4, and the next shot puts it back to the start.
    h.advance(0.4f);
    EXPECT_GT(h.find("Hand")->localPosition().x, 3.0f);
    while (shotTimes(1).empty()) {}
    EXPECT_LT(h.find("Hand")->localPosition().x, 0.5f);
    // Changed while the scene runs: the setting is obeyed by the next shots without a reload. With
    // a restart every 0.5 s the hand gets little further than x = 5.
    h.store->setInt("StadoSonido", 0);
    int before = p.plays("shot");
    h.advance(1.1f);
    EXPECT_EQ(p.plays("shot"), before);
    EXPECT_LT(h.find("Hand")->localPosition().x, 5.5f);  // restarted by the silent shots as well
}

// One capsule's expected intervals after each operation, starting from 3.
struct RestoreCase {
    int capsule;
    float restore;   // OffMaxPower and offManaPower
    float offPower;  // OffPower
};

class RestoreTable : public WeaponTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTable, EachOperationSetsItsOwnColumn) {
    const RestoreCase& c = GetParam();
    load({.shotBetw = 3}, 1);
    // Set after loading, because load would turn 0 and 8 into capsule 1 and the operations would
    // never meet them.
    weapon->selectedCap = c.capsule;
    for (const char* op : {"OffMaxPower", "offManaPower"}) {
        SCOPED_TRACE(op);
        // Reset before each operation, or the second would pass on the value the first one left.
        weapon->shotBetw = 3;
        ASSERT_TRUE(weapon->call(op));
        EXPECT_FLOAT_EQ(weapon->shotBetw, c.restore);
    }
    weapon->shotBetw = 3;
    ASSERT_TRUE(weapon->call("OffPower"));
    EXPECT_FLOAT_EQ(weapon->shotBetw, c.offPower);
}

// A selection outside 1 to 7 leaves the interval where it was (3).
INSTANTIATE_TEST_SUITE_P(Capsules, RestoreTable,
                         ::testing::Values(RestoreCase{0, 3, 3}, RestoreCase{1, 1.0f, 0.7f}, RestoreCase{2, 0.9f, 0.6f},
                                           RestoreCase{3, 0.8f, 0.5f}, RestoreCase{4, 0.7f, 0.5f},
                                           RestoreCase{5, 0.6f, 0.6f}, RestoreCase{6, 0.5f, 0.5f},
                                           RestoreCase{7, 0.4f, 0.4f}, RestoreCase{8, 3, 3}));

}  // namespace
