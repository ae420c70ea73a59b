// Pick-ups collected by the capsule's weapon, and the power states they start.
#include <gtest/gtest.h>

#include "engine/components.hpp"
#include "match/game_manager.hpp"
#include "player/time_bala.hpp"
#include "player_support.hpp"

namespace {

using playertest::WeaponSetup;
using playertest::weaponScene;

// An inactive pick-up lying on the capsule; activating it makes the contact.
std::string pickUp(const std::string& name, const std::string& tag) {
    // The leading comma lets several of these be joined with + and added after objects already in
    // the scene's list.
    return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "active": false, "position": [0, 0, 0],
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3}]})";
}

class PickUpTest : public ::testing::Test {
protected:
    // Stores the settings before building the scene, so they are in place when its components are
    // created. It returns void because ASSERT needs that; collect returns a time and so uses
    // EXPECT with an early return.
    void load(const std::string& pickUps, int capsule = 1, bool sound = true, float shotBetw = 1) {
        h.store->setInt("ShowCapsule", capsule);
        h.store->setInt("StadoSonido", sound ? 1 : 0);
        WeaponSetup s;
        s.shotBetw = shotBetw;
        s.extraObjects = pickUps;
        p.scene(weaponScene(s));
        ASSERT_EQ(h.world->loadError(), "");
        weapon = h.comp<game::timeBala>("Player");
        ASSERT_NE(weapon, nullptr);
    }
    double now() const { return h.world->time().time; }
    // Activates a pick-up and runs frames until the capsule has collected it; returns that time.
    double collect(const std::string& name) {
        engine::GameObject* o = h.find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return now();
        o->setActive(true);
        // Looks the object up by name each time, since the pointer may no longer be valid once the
        // pick-up is removed. Ten frames are the limit, so a missed contact fails instead of
        // looping forever.
        for (int i = 0; i < 10 && h.find(name); ++i) h.frames(1);
        EXPECT_EQ(h.find(name), nullptr) << name << " was not collected";
        return now();
    }
    // Time moves in whole frames, so this stops at the first frame at or after t. The tests
    // therefore check a little before and a little after each deadline.
    void runUntil(double t) {
        while (now() < t) h.frames(1);
    }

    // Must stay above `h`, which refers to a member of it; members are initialised in the order
    // they are declared.
    playertest::PlayerHarness p;
    test::Harness& h = p.h;
    game::timeBala* weapon = nullptr;
};

TEST_F(PickUpTest, ThreeCoinsShowThreeAndAreCountedForBanking) {
    load(pickUp("C1", "powerUp") + pickUp("C2", "powerUp") + pickUp("C3", "powerUp"));
    for (const char* c : {"C1", "C2", "C3"}) collect(c);
    EXPECT_EQ(weapon->monedas, 3);
    EXPECT_EQ(h.comp<engine::Text>("Coins")->text, "3");
    EXPECT_EQ(p.plays("coin"), 3);
    // Collecting a coin leaves its clip on this source, which the ManaPower sound test below
    // relies on.
    EXPECT_EQ(h.comp<engine::AudioSource>("MoneySound")->clip.id, h.content->clipId("coin"));
}

TEST_F(PickUpTest, WithSoundOffACoinIsStillCountedAndRemovedSilently) {
    load(pickUp("C1", "powerUp"), 1, false);
    collect("C1");
    EXPECT_EQ(weapon->monedas, 1);
    EXPECT_EQ(h.comp<engine::Text>("Coins")->text, "1");
    EXPECT_EQ(p.plays("coin"), 0);
}

TEST_F(PickUpTest, ShieldIsHiddenAtCreationAndFourSecondsAfterTheFirstOfTwoPickUps) {
    load(pickUp("S1", "Escudo") + pickUp("S2", "Escudo"));
    engine::GameObject* shield = h.find("Shield");
    EXPECT_FALSE(shield->activeSelf());
    double first = collect("S1");
    EXPECT_TRUE(shield->activeSelf());
    runUntil(first + 3);
    // Collected while the shield is still up, this one must not extend it: the shield goes 4 s
    // after the first. The check at 6.9 s shows that it does not come back either.
    collect("S2");
    runUntil(first + 3.95);
    EXPECT_TRUE(shield->activeSelf());
    runUntil(first + 4.05);
    EXPECT_FALSE(shield->activeSelf());
    runUntil(first + 6.9);
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_EQ(weapon->monedas, 0);
}

TEST_F(PickUpTest, MaxpowerWithCapsuleThreeGivesPointTwoThenTheRestoreInterval) {
    load(pickUp("M", "Maxpower"), 3);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 1);
    double t = collect("M");
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.2f);
    EXPECT_EQ(p.plays("maxpower"), 1);
    // The restore is due 4.5 s after collecting, and it sets 0.8, not the 1 the scene began with.
    runUntil(t + 4.45);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.2f);
    runUntil(t + 4.55);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.8f);
}

TEST_F(PickUpTest, ManaPowerCutShortByAnEarlierMaxpowerRestore) {
    load(pickUp("M", "Maxpower"), 3);
    double t = collect("M");
    runUntil(t + 2);
    weapon->ManaPower();
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.1f);
    // The Maxpower restore at 4.5 s is not cancelled, so it ends the mana power only 2.5 s after
    // that began.
    runUntil(t + 4.55);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.8f);
    // Whatever sets it meanwhile, the mana power's own restore comes 5 s after it began.
    weapon->shotBetw = 5;
    // The mana power began at about t + 2, so its own restore is due at about t + 7.
    runUntil(t + 6.95);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 5);
    runUntil(t + 7.05);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 0.8f);
}

TEST_F(PickUpTest, ASelectionOutsideTheTableKeepsItsIntervalThroughPowerStates) {
    load(pickUp("M", "Maxpower"), 1, true, 1.5f);
    // Set after loading, so it replaces the selection made from the stored capsule. The interval
    // of 1.5 differs from the 0.1, 0.2 and 0.8 of the power states, so any change would show.
    weapon->selectedCap = 0;
    double t = collect("M");
    weapon->ManaPower();
    EXPECT_FLOAT_EQ(weapon->shotBetw, 1.5f);
    // Later than both restores, due at 4.5 s and 5 s.
    runUntil(t + 5.5);
    EXPECT_FLOAT_EQ(weapon->shotBetw, 1.5f);
    EXPECT_EQ(p.plays("maxpower"), 1);
}

TEST_F(PickUpTest, ManaPowerPlaysTheCoinSourceWithTheClipItHolds) {
    load(pickUp("C1", "powerUp"));
    weapon->ManaPower();
    EXPECT_EQ(p.plays("click"), 1);  // the designer's clip, before any coin
    collect("C1");
    weapon->ManaPower();
    // One play from collecting the coin and one from ManaPower, which now finds the coin clip on
    // the source.
    EXPECT_EQ(p.plays("coin"), 2);
    // The setting is changed after loading and must still silence the next call.
    h.store->setInt("StadoSonido", 0);
    weapon->ManaPower();
    EXPECT_EQ(p.plays("coin"), 2);
}

TEST_F(PickUpTest, AtomicLaunchesOneBombFromTheMuzzleWithSoundsAndTheShotAnimation) {
    // Builds the scene itself because load has no parameter for the muzzle; the fixture's `weapon`
    // stays null here.
    WeaponSetup s;
    s.muzzle = "[0.5, 1, 5]";
    h.store->setInt("ShowCapsule", 1);
    h.store->setInt("StadoSonido", 1);
    s.extraObjects = pickUp("A", "atomic");
    p.scene(weaponScene(s));
    ASSERT_EQ(h.world->loadError(), "");
    auto* hand = h.comp<engine::Animator>("Hand");
    // Puts the hand halfway through another animation, which moves it past x = 4. Finding it below
    // 0.5 later shows that the shot animation has taken over.
    hand->play("Standar Ani Players", -1, 0.5f);
    h.frames(1);
    EXPECT_GT(h.find("Hand")->localPosition().x, 4.0f);
    engine::GameObject* a = h.find("A");
    // Not done through collect, because the bomb's position has to be read in the frame it
    // appears.
    a->setActive(true);
    while (p.countNamed("Bomb") == 0 && h.find("A")) h.frames(1);
    ASSERT_EQ(p.countNamed("Bomb"), 1);
    engine::GameObject* bomb = p.named("Bomb")[0];
    EXPECT_FLOAT_EQ(bomb->position().x, 0.5f);
    EXPECT_FLOAT_EQ(bomb->position().y, 1);
    EXPECT_FLOAT_EQ(bomb->position().z, 5);  // the muzzle's depth, unlike a bullet
    EXPECT_EQ(p.plays("atomic_pickup"), 1);
    EXPECT_EQ(p.plays("shot"), 1);
    EXPECT_LT(h.find("Hand")->localPosition().x, 0.5f);
    // Further frames must remove the pick-up without launching a second bomb.
    h.frames(2);
    EXPECT_EQ(h.find("A"), nullptr);
    EXPECT_EQ(p.countNamed("Bomb"), 1);
}

}  // namespace
