// The virus and the homing pick-up on small scenes: target choice, chase, contacts, deaths, drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "enemies/enemy.hpp"
#include "engine/components.hpp"
#include "match/game_manager.hpp"
#include "menu/musi_efect.hpp"
#include "player/mana_bar.hpp"
#include "player/time_bala.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;
using game::Enemy;
using game::GameManager;

// The objects a virus meets, and the ones a match needs to bank coins and step the mana bar.
const char* kWorld = R"(
  {"name": "Manager control", "components": [
    {"type": "GameManager", "spoVelo": 1, "colisionEscudo1": "Shield hit"}]},
  {"name": "Shield hit", "components": [
    {"type": "Animation", "clip": {"name": "hit", "length": 1, "tracks": []}}]},
  {"name": "Player", "tag": "player", "position": [0, 0, 0],
   "components": [{"type": "timeBala"}]},
  {"name": "Decoy", "tag": "decoy", "position": [0, 0, 0]},
  {"name": "Bar Mana", "components": [{"type": "AudioSource"}, {"type": "ManaBar"}],
   "children": [{"name": "bar", "components": [{"type": "Image"}]}]},
  {"name": "Bullet", "tag": "bala", "position": [50, 50, 0]},
  {"name": "Floor", "tag": "Piso", "position": [50, 50, 0]},
  {"name": "Shield", "tag": "Escudo", "position": [50, 50, 0]}
)";

// A virus; `fields` adds or overrides Enemy fields, `where` is its position.
std::string virus(const std::string& name, const std::string& fields = "{}", const std::string& where = "[40, 0, 0]",
                  bool active = true) {
    // One death sound and one target tag leave the random picks a single outcome, so a test gets
    // chance only when it asks for it with longer lists.
    nlohmann::json enemy = {{"type", "Enemy"},
                            {"life", "virus_green"},
                            {"death", "virus_dead"},
                            {"ouput", name},
                            {"deathSound", nlohmann::json::array({"virus_death1"})},
                            {"nombreTagObjetivo", nlohmann::json::array({"decoy"})},
                            {"Rastro", name + " trail"}};
    // Merges key by key at the top level: {"vidaEnemy": 2} adds a field, while {"deathSound": []}
    // replaces the whole list. An empty string is skipped because parsing it would throw.
    if (!fields.empty()) enemy.update(nlohmann::json::parse(fields));
    nlohmann::json obj = {{"name", name},
                          {"tag", "virus"},
                          {"active", active},
                          {"position", nlohmann::json::parse(where)},
                          {"components",
                           nlohmann::json::array({{{"type", "SpriteRenderer"}}, {{"type", "ParticleSystem"}},
                                                  {{"type", "AudioSource"}}, enemy})},
                          {"children", nlohmann::json::array({{{"name", name + " trail"}}})}};
    // The leading comma lets the result follow the last object of kWorld or another virus
    // directly, so calls can simply be concatenated.
    return "," + obj.dump();
}

// Every test gets a fresh fixture and so its own harness, store and logs. Contacts are delivered
// by calling the virus's handler, which makes their order exact and independent of the physics
// step.
class EnemyTest : public ::testing::Test {
protected:
    EnemyTest() : h(PYXALO_TEST_FIXTURES "/content") {}

    // The frames run before the coins are set, so the player component has started by then. The 5
    // coins are what a finished match adds to the store: 10 stored become 15. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void scene(const std::string& more, int firstFrames = 1) {
        h.loadSceneJson(std::string(R"({"objects": [)") + kWorld + more + "]}");
        h.frames(firstFrames);
        ASSERT_EQ(h.world->loadError(), "");
        h.comp<game::timeBala>("Player")->monedas = 5;  // this match's coins
    }
    GameManager* gm() { return h.comp<GameManager>("Manager control"); }
    Enemy* enemy(const std::string& name) { return h.comp<Enemy>(name); }
    // Running at once, without waiting for the countdown (and without its delayed start afterwards).
    void startMatch() {
        gm()->cancelInvoke();
        gm()->IniciarJuego();
    }
    // Both names must exist, as both lookups are dereferenced. Only the virus's side of the
    // contact is told.
    void touch(const std::string& virusName, const std::string& other) {
        enemy(virusName)->onTriggerEnter(*h.find(other));
    }
    bool alive(const std::string& name) { return h.world->find(name) != nullptr; }
    // Counts over the whole life of the harness, so a vibration from any earlier step of the test
    // is included; each one must also carry the value 54.
    int vibrations() const {
        int n = 0;
        for (const auto& r : h.device->requests())
            if (r.contains("vibrate")) {
                EXPECT_EQ(r["vibrate"], 54);
                ++n;
            }
        return n;
    }
    // Bar steps are read from the log, adding the counts for both texts, so a kill that stepped
    // the bar twice would show as 2.
    int manaSteps() const { return h.logCount("image amount = 0") + h.logCount("image amount = 1"); }
    engine::SpriteRef sprite(const std::string& name) {
        return h.comp<engine::SpriteRenderer>(name)->sprite;
    }
    // Resolves a name through the same content the scene uses, so the result can be compared with
    // the renderer's current sprite.
    engine::SpriteRef spriteNamed(const std::string& name) {
        return engine::SpriteRef{h.content->spriteId(name)};
    }

    test::Harness h;
};

// --- creation ---

struct TargetCase {
    // The number of kills already made when the viruses wake, followed by what that number should
    // lead to.
    int kills;
    bool trailShown;
    const char* chased;
};

// EnemyTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class EnemyTargetTest : public EnemyTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(EnemyTargetTest, KillCountDecidesTrailAndTarget) {
    const TargetCase c = GetParam();
    // The viruses wake only once the kill count is in place, as a spawned virus would.
    scene(virus("Hunter", R"({"playerTarget": true})", "[40, 0, 0]", false) +
          virus("Roamer", R"({"playerTarget": false})", "[40, 0, 0]", false));
    gm()->virusMuertos = c.kills;
    h.find("Hunter")->setActive(true);
    h.find("Roamer")->setActive(true);
    h.frames(1);
    EXPECT_EQ(h.find("Hunter trail")->activeSelf(), c.trailShown);
    EXPECT_EQ(h.find("Roamer trail")->activeSelf(), c.trailShown);
    ASSERT_NE(enemy("Hunter")->player.get(), nullptr);
    EXPECT_EQ(enemy("Hunter")->player->name(), c.chased);
    // Without the player flag the random tag decides at any kill count.
    ASSERT_NE(enemy("Roamer")->player.get(), nullptr);
    EXPECT_EQ(enemy("Roamer")->player->name(), "Decoy");
    EXPECT_EQ(sprite("Hunter"), spriteNamed("virus_green"));
}

// Both sides of the limit: at 150 kills the trails stay hidden and Hunter chases the player; at
// 151 the trails show and Hunter falls back on its tag, the decoy.
INSTANTIATE_TEST_SUITE_P(Threshold, EnemyTargetTest,
                         ::testing::Values(TargetCase{150, false, "Player"}, TargetCase{151, true, "Decoy"}));

TEST_F(EnemyTest, SpeedIsADrawFromZeroToThreePlusTheBonus) {
    std::string many;
    for (int i = 0; i < 60; ++i) many += virus("V" + std::to_string(i), "", "[40, 0, 0]", false);
    scene(many);
    // Set while the viruses are still inactive, because the speed is drawn as they start. Under
    // the scene's own bonus of 1 the range would be 1 to 4 instead of 2.5 to 5.5.
    gm()->spoVelo = 2.5f;
    for (int i = 0; i < 60; ++i) h.find("V" + std::to_string(i))->setActive(true);
    h.frames(1);
    float lo = 100, hi = -100;
    for (int i = 0; i < 60; ++i) {
        float s = enemy("V" + std::to_string(i))->Speed;
        EXPECT_GE(s, 2.5f);
        EXPECT_LE(s, 5.5f);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // Guards against a draw that is constant or too narrow. If the draw is uniform, all 60 miss
    // the lowest sixth, 2.5 to 3.0, only about twice in 100,000 runs.
    EXPECT_LT(lo, 3.0f);
    EXPECT_GT(hi, 5.0f);
    // A virus keeps the speed it was given when the bonus grows later.
    float kept = enemy("V0")->Speed;
    // Raising the bonus after the draw must change nothing, hence the exact comparison below.
    gm()->spoVelo = 4;
    h.frames(3);
    EXPECT_EQ(enemy("V0")->Speed, kept);
}

// --- chase ---

struct VisionCase {
    // Distance along x from the player, who stands at the origin.
    float distance;
    bool moves;
};

class EnemyVisionTest : public EnemyTest, public ::testing::WithParamInterface<VisionCase> {};

TEST_P(EnemyVisionTest, ChasesOnlyStrictlyInsideTheRadius) {
    const VisionCase c = GetParam();
    h.dt = 0.02f;  // one fixed step per frame
    // The z of 3 is deliberate: at x 9.99 the distance with z included would be about 10.43,
    // beyond the radius of 10, yet the virus is expected to move. Depth therefore must not count
    // towards the radius.
    scene(virus("V", R"({"playerTarget": true, "visionRadius": 10})",
                "[" + std::to_string(c.distance) + ", 0, 3]", false));
    h.find("V")->setActive(true);
    h.frames(1);  // start; the fixed step of that frame ran before it
    // Read after the start frame, since the speed does not come from the scene but is drawn then.
    float speed = enemy("V")->Speed;
    engine::Vec3 before = h.find("V")->position();
    h.frames(1);
    engine::Vec3 after = h.find("V")->position();
    if (c.moves) {
        // One fixed step covers speed times 0.02, so a speed of 2 moves the virus 0.04 towards the
        // player.
        EXPECT_NEAR(before.x - after.x, speed * 0.02f, 1e-5f);
        EXPECT_EQ(after.y, 0);
        // A chasing step also brings the virus from z 3 into the player's plane, whereas one that
        // stands still keeps its z.
        EXPECT_EQ(after.z, 0);
    } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(after.z, 3);
    }
}

// Exactly 10 counts as outside, so the comparison with the radius must stay strict.
INSTANTIATE_TEST_SUITE_P(Radius, EnemyVisionTest,
                         ::testing::Values(VisionCase{10.0f, false}, VisionCase{9.99f, true}, VisionCase{10.01f, false}));

TEST_F(EnemyTest, ChasesInEveryMatchStateButNotWhileTimeStands) {
    scene(virus("V", R"({"playerTarget": true, "visionRadius": 50})"));
    auto x = [&] { return h.find("V")->position().x; };
    // Countdown.
    float x0 = x();
    h.frames(10);
    // Speed cannot be zero here: the scene's bonus of 1 is added to the draw, so even the lowest
    // draw moves the virus.
    EXPECT_LT(x(), x0);
    // After the match has ended.
    startMatch();
    // Clearing the flag directly ends the match without a contact, leaving the virus and its
    // target as they were.
    gm()->gameStated = false;
    float x1 = x();
    h.frames(10);
    EXPECT_LT(x(), x1);
    // No fixed step runs at a time scale of 0.
    h.world->time().timeScale = 0;
    float x2 = x();
    h.frames(10);
    EXPECT_EQ(x(), x2);
}

// --- contacts ---

TEST_F(EnemyTest, BulletDeathScoresDropsAndStepsTheBarOnce) {
    h.store->setInt("StadoSonido", 1);
    // Two lives separate a hit from a kill, and a single drop template makes the pick-up
    // predictable.
    scene(virus("King", R"({"vidaEnemy": 2, "rey": true, "itensPotenciado": ["EnemyTestCoin"]})", "[2, 3, 0]"));
    startMatch();
    // The first bullet takes a life and nothing else: no latch, no score, no dead sprite.
    touch("King", "Bullet");
    EXPECT_EQ(enemy("King")->vidaEnemy, 1);
    EXPECT_FALSE(enemy("King")->swich);
    EXPECT_EQ(gm()->virusMuertos, 0);
    EXPECT_EQ(sprite("King"), spriteNamed("virus_green"));

    // At zero lives everything happens within the contact itself, with no frame in between:
    // sprite, particles, sound, score, drop and bar step.
    touch("King", "Bullet");
    EXPECT_EQ(enemy("King")->vidaEnemy, 0);
    EXPECT_TRUE(enemy("King")->swich);
    EXPECT_EQ(sprite("King"), spriteNamed("virus_dead"));
    EXPECT_TRUE(h.comp<engine::ParticleSystem>("King")->isPlaying());
    EXPECT_TRUE(h.comp<engine::AudioSource>("King")->isPlaying());
    EXPECT_EQ(gm()->virusMuertos, 1);
    EXPECT_EQ(h.world->countWithTag("powerUp"), 1);
    // The pick-up appears where the virus died, not at the position stored in its template.
    EXPECT_EQ(h.world->findWithTag("powerUp")->position(), (engine::Vec3{2, 3, 0}));
    EXPECT_EQ(manaSteps(), 1);
    // One step fills a tenth of the bar.
    EXPECT_NEAR(h.comp<engine::Image>("bar")->fillAmount(), 0.1f, 1e-6f);

    // The latch: a third bullet in the last second only lowers the lives.
    touch("King", "Bullet");
    // Lives keep falling below zero, so they cannot tell whether a kill was already counted; swich
    // does that.
    EXPECT_EQ(enemy("King")->vidaEnemy, -1);
    EXPECT_EQ(gm()->virusMuertos, 1);
    EXPECT_EQ(h.world->countWithTag("powerUp"), 1);
    EXPECT_EQ(manaSteps(), 1);
    EXPECT_TRUE(gm()->gameStated);

    // Brackets the removal one second after the fatal bullet: still there at 0.95 s, gone at 1.05
    // s. The extra bullet must not postpone it.
    h.advance(0.95f);
    EXPECT_TRUE(alive("King"));
    h.advance(0.1f);
    EXPECT_FALSE(alive("King"));
    EXPECT_EQ(gm()->virusMuertos, 1);
}

TEST_F(EnemyTest, DeadVirusStandsStillAndPlaysNoSoundWhenSoundIsOff) {
    h.store->setInt("StadoSonido", 0);
    // The player is 40 away and the radius is 50, so a living virus would be moving; standing
    // still is due to its death.
    scene(virus("V", R"({"playerTarget": true, "visionRadius": 50})"));
    // The scene gives no vidaEnemy, and one bullet is enough at the component's default.
    touch("V", "Bullet");
    EXPECT_FALSE(h.comp<engine::AudioSource>("V")->isPlaying());
    engine::Vec3 p = h.find("V")->position();
    h.frames(20);
    EXPECT_EQ(h.find("V")->position(), p);
}

// What the virus touches, the seconds until it is removed, and whether the shield's feedback is
// expected.
struct DoomCase {
    const char* other;
    float removal;
    bool shieldHit;
};

class EnemyDoomTest : public EnemyTest, public ::testing::WithParamInterface<DoomCase> {};

TEST_P(EnemyDoomTest, FloorAndShieldKillWithoutScoring) {
    const DoomCase c = GetParam();
    h.store->setInt("StadoSonido", 1);
    // A king with three lives and something to drop, so any scoring effect that leaked into this
    // kind of death would be visible.
    scene(virus("V", R"({"vidaEnemy": 3, "rey": true, "itensPotenciado": ["EnemyTestCoin"]})"));
    startMatch();
    touch("V", c.other);
    EXPECT_EQ(sprite("V"), spriteNamed("virus_dead"));
    EXPECT_TRUE(h.comp<engine::ParticleSystem>("V")->isPlaying());
    EXPECT_TRUE(h.comp<engine::AudioSource>("V")->isPlaying());
    // Lives and latch stay untouched, which is what lets a later bullet still score on the same
    // virus.
    EXPECT_EQ(enemy("V")->vidaEnemy, 3);
    EXPECT_FALSE(enemy("V")->swich);
    EXPECT_EQ(gm()->virusMuertos, 0);
    EXPECT_EQ(h.world->countWithTag("powerUp"), 0);
    EXPECT_EQ(manaSteps(), 0);
    // Only the shield vibrates the device and plays the animation the manager refers to; the floor
    // does neither.
    EXPECT_EQ(vibrations(), c.shieldHit ? 1 : 0);
    EXPECT_EQ(h.comp<engine::Animation>("Shield hit")->isPlaying(), c.shieldHit);
    EXPECT_TRUE(gm()->gameStated);
    // Checks 0.05 s either side of the delay: for the floor 0.05 and 0.15 s, for the shield 0.45
    // and 0.55 s.
    h.advance(c.removal - 0.05f);
    EXPECT_TRUE(alive("V"));
    h.advance(0.1f);
    EXPECT_FALSE(alive("V"));
}

INSTANTIATE_TEST_SUITE_P(Doom, EnemyDoomTest,
                         ::testing::Values(DoomCase{"Floor", 0.1f, false}, DoomCase{"Shield", 0.5f, true}));

TEST_F(EnemyTest, BulletWithinTheShieldHalfSecondStillScoresAndTheEarlierRemovalWins) {
    scene(virus("V", R"({"vidaEnemy": 1})"));
    touch("V", "Shield");
    h.advance(0.2f);
    touch("V", "Bullet");
    EXPECT_EQ(gm()->virusMuertos, 1);
    EXPECT_TRUE(enemy("V")->swich);
    // The shield set removal for 0.5 s and the bullet, at 0.2 s, asks for 1.2 s. At 0.55 s the
    // virus must be gone, so the later request does not extend its life.
    h.advance(0.35f);
    EXPECT_FALSE(alive("V"));
}

// The match state at the moment of contact, and whether that contact should end the match and bank
// its coins.
struct PlayerCase {
    const char* state;  // "countdown", "running", "over"
    bool ends;
};

class EnemyPlayerTest : public EnemyTest, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(EnemyPlayerTest, PlayerContactEndsOnlyARunningMatch) {
    const PlayerCase c = GetParam();
    h.store->setInt("monedas", 10);
    scene(virus("V", R"({"vidaEnemy": 2})"));
    std::string state = c.state;
    // The countdown case leaves the match as loaded. The other two start it, and "over" then
    // clears the flag, so its contact comes after a match that really ran.
    if (state != "countdown") startMatch();
    if (state == "over") gm()->gameStated = false;
    touch("V", "Player");
    // The second touch proves the ending happens once: banking twice would give 20 coins instead
    // of 15, and two vibrations.
    touch("V", "Player");
    // True in all three cases, so the stored coins and the vibration are what tell an ending from
    // an ignored contact.
    EXPECT_FALSE(gm()->gameStated);
    EXPECT_EQ(h.store->getInt("monedas"), c.ends ? 15 : 10);
    EXPECT_EQ(vibrations(), c.ends ? 1 : 0);
    // The player's touch costs the virus nothing and does not remove it.
    EXPECT_EQ(enemy("V")->vidaEnemy, 2);
    EXPECT_EQ(gm()->virusMuertos, 0);
    // Longer than the one second a virus lasts after a fatal bullet, so a removal wrongly started
    // by the touch would show.
    h.advance(1.5f);
    EXPECT_TRUE(alive("V"));
}

INSTANTIATE_TEST_SUITE_P(States, EnemyPlayerTest,
                         ::testing::Values(PlayerCase{"countdown", false}, PlayerCase{"running", true},
                                           PlayerCase{"over", false}));

TEST_F(EnemyTest, VirusKilledByABulletStillEndsTheMatchInItsLastSecond) {
    h.store->setInt("monedas", 10);
    scene(virus("V", R"({"vidaEnemy": 1})"));
    startMatch();
    touch("V", "Bullet");
    // Halfway through the second before removal: the virus is dead and counted but still in the
    // world, and must still be there for the next touch.
    h.advance(0.5f);
    touch("V", "Player");
    EXPECT_FALSE(gm()->gameStated);
    EXPECT_EQ(h.store->getInt("monedas"), 15);
    EXPECT_EQ(gm()->virusMuertos, 1);
}

// --- designer lists left empty ---

TEST_F(EnemyTest, EmptyListsAndAMissingTagLeaveAHarmlessVirusAndOneWarningEach) {
    h.store->setInt("StadoSonido", 1);
    // Most faults come in pairs so that a count of 1 proves the warning is not repeated for each
    // virus.
    scene(virus("Mute", R"({"deathSound": [], "playerTarget": true, "visionRadius": 50})") +
          virus("Mute2", R"({"deathSound": [], "playerTarget": true, "visionRadius": 50})") +
          virus("Lost", R"({"nombreTagObjetivo": [], "visionRadius": 50})") +
          virus("Lost2", R"({"nombreTagObjetivo": [], "visionRadius": 50})") +
          virus("Nowhere", R"({"nombreTagObjetivo": ["ghost"], "visionRadius": 50})") +
          virus("Poor", R"({"rey": true, "itensPotenciado": []})") +
          virus("Poor2", R"({"rey": true, "itensPotenciado": []})"));
    EXPECT_EQ(h.logCount("Enemy: a virus has no death sounds"), 1);
    EXPECT_FALSE(h.comp<engine::AudioSource>("Mute")->clip);
    EXPECT_EQ(h.logCount("Enemy: a virus has no target tags"), 1);
    EXPECT_EQ(h.logCount("Enemy: no object bears the target tag \"ghost\""), 1);

    // The silent virus still chases, dies and scores.
    engine::Vec3 mute = h.find("Mute")->position();
    engine::Vec3 lost = h.find("Lost")->position();
    engine::Vec3 nowhere = h.find("Nowhere")->position();
    h.frames(10);
    EXPECT_NE(h.find("Mute")->position(), mute);
    EXPECT_EQ(enemy("Lost")->player.get(), nullptr);
    EXPECT_EQ(enemy("Nowhere")->player.get(), nullptr);
    // With a radius of 50 distance is no obstacle; these two stay put because they have no target.
    EXPECT_EQ(h.find("Lost")->position(), lost);
    EXPECT_EQ(h.find("Nowhere")->position(), nowhere);
    touch("Mute", "Bullet");
    touch("Mute2", "Bullet");
    touch("Lost", "Bullet");
    // Mute, Mute2 and Lost each count, so neither a missing sound nor a missing target stops a
    // kill from scoring.
    EXPECT_EQ(gm()->virusMuertos, 3);

    // A king with nothing to drop drops nothing but still scores and steps the bar.
    touch("Poor", "Bullet");
    touch("Poor2", "Bullet");
    EXPECT_EQ(h.world->countWithTag("powerUp"), 0);
    EXPECT_EQ(h.logCount("Enemy: a king virus has no pick-ups to drop"), 1);
    EXPECT_EQ(gm()->virusMuertos, 5);
    // Five kills but two steps: only the kings move the bar, even when they have nothing to drop.
    EXPECT_EQ(manaSteps(), 2);
    h.advance(1.1f);
    EXPECT_FALSE(alive("Poor"));
}

TEST_F(EnemyTest, KingWithSeveralTemplatesDropsExactlyOneOfThem) {
    std::string kings;
    for (int i = 0; i < 40; ++i)
        kings += virus("K" + std::to_string(i), R"({"rey": true, "itensPotenciado": ["EnemyTestCoin", "EnemyTestShield"]})");
    scene(kings);
    // All 40 contacts happen without a frame in between, so the dropped objects are counted before
    // they can move or be removed.
    for (int i = 0; i < 40; ++i) touch("K" + std::to_string(i), "Bullet");
    int coins = h.world->countWithTag("powerUp");
    int shields = h.world->countWithTag("Escudo") - 1;  // the scene's own shield
    // Coins carry the tag powerUp and shields Escudo, so a total of 40 means one drop per king,
    // provided none dropped two while another dropped none.
    EXPECT_EQ(coins + shields, 40);
    // A fair choice averages 20 of each with a spread of about 3.2, so the bound of 8 tolerates
    // luck but catches a choice stuck on one template.
    EXPECT_GT(coins, 8);
    EXPECT_GT(shields, 8);
}

// --- homing pick-up ---

struct HomingCase {
    float distance;
    bool moves;
};

class PowerUpTest : public EnemyTest, public ::testing::WithParamInterface<HomingCase> {};

TEST_P(PowerUpTest, HomesOnlyStrictlyInsideTheRadius) {
    const HomingCase c = GetParam();
    // As with the virus, depth must not count: at x 3.9 and z 2 the full distance is about 4.38,
    // beyond the radius of 4, yet the pick-up is expected to move.
    scene(R"(,{"name": "Pick", "position": [)" + std::to_string(c.distance) +
          R"(, 0, 2], "components": [{"type": "powerUp", "Speed": 4, "visionRadius": 4}]})");
    // Taken after the frame that scene already ran, so only the next frame's movement is measured.
    engine::Vec3 before = h.find("Pick")->position();
    h.frames(1);
    engine::Vec3 after = h.find("Pick")->position();
    if (c.moves) {
        // The pick-up advances by the frame time, not by the fixed step the virus uses: Speed 4
        // times dt.
        EXPECT_NEAR(before.x - after.x, 4 * h.dt, 1e-5f);
        EXPECT_EQ(after.z, 0);
    } else {
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Radius, PowerUpTest, ::testing::Values(HomingCase{4.0f, false}, HomingCase{3.9f, true}));

TEST_F(EnemyTest, PickUpStandsStillWhileTimeStands) {
    // Neither speed nor radius is given, so this relies on the component's defaults reaching a
    // player 2 units away.
    scene(R"(,{"name": "Pick", "position": [2, 0, 0], "components": [{"type": "powerUp"}]})");
    h.world->time().timeScale = 0;
    engine::Vec3 before = h.find("Pick")->position();
    h.frames(10);
    EXPECT_EQ(h.find("Pick")->position(), before);
    // Restoring the scale proves that stopped time held the pick-up, not its distance.
    h.world->time().timeScale = 1;
    h.frames(1);
    EXPECT_LT(h.find("Pick")->position().x, before.x);
}

}  // namespace
