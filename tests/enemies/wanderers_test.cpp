// The bacterium, the mite, the mite's shot and the keep-distance follower on small scenes.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "enemies/wanderers.hpp"
#include "engine/components.hpp"
#include "match/game_manager.hpp"
#include "menu/musi_efect.hpp"
#include "player/time_bala.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using game::Acaro;
using game::balaEnemy;
using game::GameManager;
using game::KeepDistance;
using game::Vacteria;

// Every scene starts from these objects. The text ends without a comma, so each fragment handed to
// scene() has to bring its own leading comma. Bullet and Shield are parked at (-50, -50); the
// tests pass them straight to onTriggerEnter instead of moving them into contact.
const char* kWorld = R"(
  {"name": "Manager control", "components": [
    {"type": "GameManager", "colisionEscudo1": "Shield hit"}]},
  {"name": "Shield hit", "components": [
    {"type": "Animation", "clip": {"name": "hit", "length": 1, "tracks": []}}]},
  {"name": "Player", "tag": "player", "position": [0, 100, 0], "components": [{"type": "timeBala"}]},
  {"name": "Bullet", "tag": "bala", "position": [-50, -50, 0]},
  {"name": "Shield", "tag": "Escudo", "position": [-50, -50, 0]}
)";

// Seven waypoints with a tag prefix, all at one point unless `spread` places them apart.
std::string waypoints(const std::string& prefix, Vec2 at, bool spread = false) {
    std::string s;
    for (int i = 1; i <= 7; ++i) {
        // With spread the points start one step away from `at`: for x = 500 they lie at 510, 520
        // and so on up to 570.
        float x = at.x + (spread ? float(i) * 10 : 0);
        s += R"(,{"name": ")" + prefix + std::to_string(i) + R"(", "tag": ")" + prefix + std::to_string(i) +
             R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(at.y) + ", 0]}";
    }
    return s;
}

// `fields` is spliced in right behind the "death" value, so it is either empty or starts with a
// comma. `where` is the text of a JSON array, not a list of numbers.
std::string bacterium(const std::string& name, const std::string& fields, const std::string& where) {
    return R"(,{"name": ")" + name + R"(", "position": )" + where + R"(, "components": [
        {"type": "SpriteRenderer"}, {"type": "ParticleSystem"}, {"type": "AudioSource"},
        {"type": "Vacteria", "AudioSource": ")" + name + R"(", "deathSound": "bacteria_death",
         "life": "bacteria", "death": "bacteria_dead")" + fields + "}]}";
}

// Unlike the bacterium, the mite carries its SpriteRenderer on a child called "<name> look", which
// vidaMuerte refers to. A test that checks the picture must therefore ask for "M look" rather than
// "M".
std::string mite(const std::string& name, const std::string& fields, const std::string& where) {
    return R"(,{"name": ")" + name + R"(", "position": )" + where + R"(, "components": [
        {"type": "ParticleSystem"}, {"type": "AudioSource"},
        {"type": "Acaro", "AudioSource": ")" + name + R"(", "shotSound": "mite_shot", "proyctil": "EnemyTestShot",
         "life": "mite", "death": "mite_dead", "vidaMuerte": ")" + name + R"( look")" + fields + R"(}],
      "children": [{"name": ")" + name + R"( look", "components": [{"type": "SpriteRenderer"}]}]})";
}

class WanderTest : public ::testing::Test {
protected:
    WanderTest() : h(PYXALO_TEST_FIXTURES "/content") {}

    // The scene has already run one frame when this returns: waypoints are drawn, a mite has fired
    // its first shot and a follower has taken one step. Settings such as h.dt or stored values
    // that should affect that frame must be set before the call.
    void scene(const std::string& more) {
        h.loadSceneJson(std::string(R"({"objects": [)") + kWorld + more + "]}");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        // These 5 are what a match end adds to the stored "monedas": tests that store 10 first
        // expect 15 afterwards, or 30 minus nothing but the same 10 when no match ended.
        h.comp<game::timeBala>("Player")->monedas = 5;
    }
    GameManager* gm() { return h.comp<GameManager>("Manager control"); }
    void startMatch() {
        // Calls the manager still has scheduled are dropped first, so the match starts here and is
        // not started again by the countdown later in the test.
        gm()->cancelInvoke();
        gm()->IniciarJuego();
    }
    bool alive(const std::string& name) { return h.world->find(name) != nullptr; }
    // Counts the vibration requests recorded so far and checks the length of each on the way, so a
    // wrong length fails the test without changing the count.
    int vibrations() const {
        int n = 0;
        for (const auto& r : h.device->requests())
            if (r.contains("vibrate")) {
                EXPECT_EQ(r["vibrate"], 54);
                ++n;
            }
        return n;
    }
    // Counts the shots present in the world at this moment, not the shots ever fired; a removed
    // shot drops out of the number.
    int shots() const { return h.world->countWithTag("enemyShot"); }
    engine::SpriteRef spriteNamed(const std::string& name) { return engine::SpriteRef{h.content->spriteId(name)}; }
    // Runs frames until the object is gone; the game time at which it went, or -1.
    double removedAt(const std::string& name, float limit) {
        double t0 = h.world->time().time;
        while (h.world->time().time - t0 < limit) {
            h.frames(1);
            if (!alive(name)) return h.world->time().time;
        }
        return -1;
    }

    test::Harness h;
};

// --- waypoints ---

TEST_F(WanderTest, RandonPointDrawsOnlyWaypointsOneToSevenEvenly) {
    // Decoys with the digits 0 and 8 and the other enemy's prefix must never be chosen.
    scene(waypoints("vactePint", {500, 500}, true) + waypoints("pintE", {500, 700}, true) +
          R"(,{"name": "vactePint0", "tag": "vactePint0"},{"name": "vactePint8", "tag": "vactePint8"})" +
          bacterium("B", "", "[0, -300, 0]") + mite("M", "", "[0, -400, 0]"));
    std::map<std::string, int> seen, miteSeen;
    // An empty target is counted under "none", which would show up as an eighth name and fail the
    // size check below.
    auto nameOf = [](const engine::ObjectRef& r) { return r ? r->name() : std::string("none"); };
    constexpr int kDraws = 7000;
    for (int i = 0; i < kDraws; ++i) {
        h.comp<Vacteria>("B")->RandonPoint();
        h.comp<Acaro>("M")->RandonPoint();
        ++seen[nameOf(h.comp<Vacteria>("B")->target)];
        ++miteSeen[nameOf(h.comp<Acaro>("M")->target)];
    }
    // The sizes must be checked before the loop, because operator[] inserts a missing name with a
    // count of 0. Exactly seven names, each of them close to 1000 draws, leaves no room for a
    // decoy.
    ASSERT_EQ(seen.size(), 7u);
    ASSERT_EQ(miteSeen.size(), 7u);
    for (int i = 1; i <= 7; ++i) {
        // 1000 expected each; 4.3 standard deviations either side.
        EXPECT_NEAR(seen["vactePint" + std::to_string(i)], kDraws / 7, 130) << i;
        EXPECT_NEAR(miteSeen["pintE" + std::to_string(i)], kDraws / 7, 130) << i;
    }
}

// --- the keep-distance move ---

struct KeepCase {
    // Also becomes the test's name, once the generator at the end of the table has replaced the
    // characters gtest does not accept.
    const char* what;
    Vec3 start;
    // `stop` is the distance beyond which the mover approaches, `retra` the one below which it
    // backs away. The band is the open interval between them, so it exists only while retra is
    // smaller than stop.
    float stop, retra;
    KeepDistance result;
    // Starts at z 3 show whether a move was written at all: a step that moves puts the object on z
    // 0, while InBand and Hold leave the 3 in place.
    Vec3 end;
};

class KeepDistanceTest : public WanderTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepDistanceTest, FirstMatchingRuleDecides) {
    const KeepCase c = GetParam();
    scene(R"(,{"name": "Mover"})");
    GameObject& mover = *h.find("Mover");
    mover.setPosition(c.start);
    // The point is the origin and the last argument is the longest step. From x 5 a step of 0.5
    // ends at 4.5; from 0.25 it ends at 0 and does not overshoot.
    EXPECT_EQ(game::keepDistanceStep(mover, {0, 0}, c.stop, c.retra, 0.5f), c.result);
    // Exact comparison works because the coordinates and the step in the table are exact in
    // binary.
    EXPECT_EQ(mover.position(), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeepDistanceTest,
    ::testing::Values(
        KeepCase{"beyond stop: approach", {5, 0, 3}, 2, 1, KeepDistance::Approach, {4.5f, 0, 0}},
        KeepCase{"close to the point: arrive", {0.25f, 0, 3}, 0.1f, 0.05f, KeepDistance::Approach, {0, 0, 0}},
        KeepCase{"inside the band: no move", {1.5f, 0, 3}, 2, 1, KeepDistance::InBand, {1.5f, 0, 3}},
        KeepCase{"inside retreat: back away", {0, 0.5f, 3}, 2, 1, KeepDistance::Retreat, {0, 1, 0}},
        KeepCase{"exactly at stop", {2, 0, 3}, 2, 1, KeepDistance::Hold, {2, 0, 3}},
        KeepCase{"exactly at retreat", {1, 0, 3}, 2, 1, KeepDistance::Hold, {1, 0, 3}},
        KeepCase{"on the point: nowhere to back away to", {0, 0, 0}, 2, 1, KeepDistance::Retreat, {0, 0, 0}},
        KeepCase{"retreat wider than stop, at stop", {1, 0, 3}, 1, 2, KeepDistance::Retreat, {1.5f, 0, 0}},
        KeepCase{"retreat wider than stop, beyond", {1.5f, 0, 3}, 1, 2, KeepDistance::Approach, {1, 0, 0}}),
    [](const auto& info) {
        std::string n = info.param.what;
        // gtest allows only letters, digits and underscores in a parameter name, so "exactly at
        // stop" turns into "exactly_at_stop". Two texts that differ only in punctuation would
        // collide.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(WanderTest, BacteriumInTheBandDrawsAgainWithoutMoving) {
    // All seven waypoints share the origin, so whichever one is drawn, the distance stays 1.5,
    // between 1 and 2, and the next frame draws again.
    scene(waypoints("vactePint", {0, 0}) + bacterium("B", R"(, "stopDistance": 2, "retraDistance": 1)", "[1.5, 0, 4]"));
    std::map<int, int> targets;
    for (int i = 0; i < 30; ++i) {
        h.frames(1);
        ++targets[int(h.comp<Vacteria>("B")->target.id.index)];
        EXPECT_EQ(h.find("B")->position(), (Vec3{1.5f, 0, 4}));
    }
    // A draw may repeat the current waypoint, so a change per frame cannot be demanded. With even
    // draws, 30 equal ones in a row have a chance of (1/7)^29.
    EXPECT_GT(targets.size(), 1u);
}

// With retra at or above stop no distance lies strictly between the two, so InBand, the result
// that triggers a new draw, cannot occur.
TEST_F(WanderTest, RetreatNotNarrowerThanStopNeverChangesTheWaypoint) {
    scene(waypoints("vactePint", {0, 0}, true) + waypoints("pintE", {0, -50}, true) +
          bacterium("B", R"(, "speed": 3, "stopDistance": 1, "retraDistance": 1.5)", "[40, 5, 0]") +
          mite("M", R"(, "speed": 3, "stopDistance": 1, "retraDistance": 1, "starTimeBtwShot": 100)", "[40, -45, 0]"));
    engine::ObjectRef b = h.comp<Vacteria>("B")->target, m = h.comp<Acaro>("M")->target;
    // 900 frames are 15 seconds at 60 frames per second. The farthest waypoint is about 30 units
    // away, which takes 10 seconds at speed 3, so both have arrived well before the end.
    for (int i = 0; i < 900; ++i) {
        h.frames(1);
        ASSERT_EQ(h.comp<Vacteria>("B")->target, b) << "frame " << i;
        ASSERT_EQ(h.comp<Acaro>("M")->target, m) << "frame " << i;
    }
    // Both end up hovering at their stop distance from the waypoint.
    EXPECT_NEAR(engine::distance(h.find("B")->position().xy(), b->position().xy()), 1.0f, 0.06f);
    // One step is 3 / 60 = 0.05 units, so an enemy that swings around its stop distance stays
    // within the 0.06 allowed here.
    EXPECT_NEAR(engine::distance(h.find("M")->position().xy(), m->position().xy()), 1.0f, 0.06f);
}

TEST_F(WanderTest, FollowerApproachesHoldsAndBacksAwayFromThePlayer) {
    scene(R"(,{"name": "F", "position": [0, 90, 0], "components": [
              {"type": "SmartEnemy", "speed": 6, "stopDistance": 4, "retraDistance": 2}]})");
    auto y = [&] { return h.find("F")->position().y; };
    EXPECT_NEAR(y(), 90 + 6 * h.dt, 1e-4f);  // the first frame already approached the player at y 100
    h.find("F")->setPosition({0, 97, 0});  // in the band
    h.frames(5);
    // At y 97 the player is 3 away, between 2 and 4. No move is made, hence the exact comparison.
    EXPECT_EQ(y(), 97);
    h.find("F")->setPosition({0, 99, 0});  // too close
    h.frames(1);
    EXPECT_NEAR(y(), 99 - 6 * h.dt, 1e-4f);
    // At about y 98.9 the follower is still closer than 2 and would keep backing away, so only the
    // stopped time can hold it in place.
    h.world->time().timeScale = 0;
    float stood = y();
    h.frames(5);
    EXPECT_EQ(y(), stood);
}

// --- the mite's firing timer ---

struct FireCase {
    const char* what;
    float reload;
    // A frame that fires does not count down as well. With a reload of 0.5 and frames of 0.25,
    // frame 1 fires, frame 2 leaves 0.25, frame 3 leaves 0 and frame 4 fires again, giving 1, 4,
    // 7.
    std::vector<int> firingFrames;  // 1-based, over the first 8 frames
};

class MiteFireTest : public WanderTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(MiteFireTest, FiresInItsFirstFrameThenAfterTheReload) {
    const FireCase c = GetParam();
    h.dt = 0.25f;  // exact in binary, so the countdown reaches 0 exactly
    // Stored before the scene loads, because the first shot and its sound already happen inside
    // scene().
    h.store->setInt("StadoSonido", 1);
    scene(waypoints("pintE", {0, 0}) +
          mite("M", R"(, "starTimeBtwShot": )" + std::to_string(c.reload), "[0, 0, 0]"));
    std::vector<int> fired;
    int last = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        // Frame 1 has been run by scene(), so the loop only advances from the second one on.
        if (frame > 1) h.frames(1);
        if (frame == 1) {
            EXPECT_TRUE(h.comp<engine::AudioSource>("M")->isPlaying());  // the shot sound
        }
        // The count can be compared like this because no shot arrives during the test: 8 frames
        // are 2 seconds, or 10 units at a speed of 5, and the player is 100 away.
        if (shots() > last) fired.push_back(frame);
        EXPECT_LE(shots(), last + 1);
        last = shots();
    }
    EXPECT_EQ(fired, c.firingFrames);
}

INSTANTIATE_TEST_SUITE_P(Reload, MiteFireTest,
                         ::testing::Values(FireCase{"Half", 0.5f, {1, 4, 7}}, FireCase{"Quarter", 0.25f, {1, 3, 5, 7}},
                                           FireCase{"Zero", 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           FireCase{"Negative", -1, {1, 2, 3, 4, 5, 6, 7, 8}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WanderTest, StoppedTimeHoldsTheCountdownButAnExpiredOneFiresOnce) {
    h.dt = 0.25f;
    h.store->setInt("StadoSonido", 0);
    scene(waypoints("pintE", {0, 0}) + mite("M", R"(, "starTimeBtwShot": 0.5)", "[0, 0, 0]"));
    EXPECT_EQ(shots(), 1);
    EXPECT_FALSE(h.comp<engine::AudioSource>("M")->isPlaying());  // sound off
    h.frames(1);  // 0.25 left
    h.world->time().timeScale = 0;
    h.frames(10);
    EXPECT_EQ(shots(), 1);
    EXPECT_EQ(h.comp<Acaro>("M")->timeBtwShot, 0.25f);
    h.world->time().timeScale = 1;
    h.frames(1);  // run out: 0
    // Reaching 0 does not fire in the same frame; the expired timer is noticed in the next one.
    EXPECT_EQ(shots(), 1);
    h.world->time().timeScale = 0;
    h.frames(1);
    // Firing depends on the timer having run out and not on time passing, so a single shot comes
    // out while time stands still. It reloads the timer to 0.5, which then cannot run down.
    EXPECT_EQ(shots(), 2);
    h.frames(10);
    EXPECT_EQ(shots(), 2);
}

// --- mite contacts ---

TEST_F(WanderTest, MiteScoresOnDeathAndOnceMorePerBulletInItsLastSecond) {
    scene(waypoints("pintE", {0, 0}) + mite("M", R"(, "vidaEnemy": 2, "starTimeBtwShot": 100)", "[0, 0, 0]"));
    Acaro* m = h.comp<Acaro>("M");
    auto look = [&] { return h.comp<engine::SpriteRenderer>("M look")->sprite; };
    EXPECT_EQ(look(), spriteNamed("mite"));
    m->onTriggerEnter(*h.find("Bullet"));
    EXPECT_EQ(gm()->virusMuertos, 0);
    EXPECT_EQ(look(), spriteNamed("mite"));
    m->onTriggerEnter(*h.find("Bullet"));
    // The hits take vidaEnemy from 2 to 1 and then to 0; reaching 0 scores and changes the
    // picture.
    EXPECT_EQ(gm()->virusMuertos, 1);
    EXPECT_EQ(look(), spriteNamed("mite_dead"));
    EXPECT_TRUE(h.comp<engine::ParticleSystem>("M")->isPlaying());
    // Half a second is inside the one second before removal, so the mite is still there to be hit.
    // Both bullets score again and take vidaEnemy to -1 and -2.
    h.advance(0.5f);
    m->onTriggerEnter(*h.find("Bullet"));
    m->onTriggerEnter(*h.find("Bullet"));
    EXPECT_EQ(gm()->virusMuertos, 3);
    EXPECT_EQ(m->vidaEnemy, -2);
    // The first removal, a second after the killing bullet, stands.
    double gone = removedAt("M", 1);
    // The killing hit came right after the first frame, at 1/60 s. A delay restarted by the later
    // bullets would have ended near 1.5 s instead.
    EXPECT_NEAR(gone, 1.0 / 60 + 1.0, 0.03);
}

TEST_F(WanderTest, TouchingAMiteWithThePlayerOrTheShieldDoesNothing) {
    scene(waypoints("pintE", {0, 0}) + mite("M", R"(, "vidaEnemy": 1, "starTimeBtwShot": 100)", "[0, 0, 0]"));
    // A running match and a vidaEnemy of 1 make the check strict: a contact that ended the match
    // or cost one life would be visible at once.
    startMatch();
    h.comp<Acaro>("M")->onTriggerEnter(*h.find("Player"));
    h.comp<Acaro>("M")->onTriggerEnter(*h.find("Shield"));
    EXPECT_EQ(h.comp<Acaro>("M")->vidaEnemy, 1);
    EXPECT_TRUE(gm()->gameStated);
    EXPECT_EQ(vibrations(), 0);
    EXPECT_FALSE(h.comp<engine::ParticleSystem>("M")->isPlaying());
    // Longer than the one-second removal delay, so a removal that had been requested would have
    // happened by now.
    h.advance(1.5f);
    EXPECT_TRUE(alive("M"));
}

// --- bacterium contacts ---

TEST_F(WanderTest, BacteriumShotDownScoresNothingAndIsSilent) {
    // Sound is switched on so that the silence checked below comes from the bacterium and not from
    // the setting.
    h.store->setInt("StadoSonido", 1);
    scene(waypoints("vactePint", {0, 0}) + bacterium("B", R"(, "vidaEnemy": 2)", "[0, 0, 0]"));
    Vacteria* b = h.comp<Vacteria>("B");
    b->onTriggerEnter(*h.find("Bullet"));
    EXPECT_TRUE(h.comp<engine::ParticleSystem>("B")->isPlaying());  // a burst on every hit
    EXPECT_EQ(h.comp<engine::SpriteRenderer>("B")->sprite, spriteNamed("bacteria"));
    b->onTriggerEnter(*h.find("Bullet"));
    EXPECT_EQ(h.comp<engine::SpriteRenderer>("B")->sprite, spriteNamed("bacteria_dead"));
    EXPECT_EQ(gm()->virusMuertos, 0);
    EXPECT_FALSE(h.comp<engine::AudioSource>("B")->isPlaying());
    EXPECT_EQ(vibrations(), 0);
    double gone = removedAt("B", 1.2f);
    EXPECT_NEAR(gone, 1.0 / 60 + 1.0, 0.03);
    // Checked again after the removal, since a score could also be given at the moment the object
    // goes.
    EXPECT_EQ(gm()->virusMuertos, 0);
}

TEST_F(WanderTest, BacteriumOnTheShieldDiesHalfASecondLaterWithItsSound) {
    h.store->setInt("StadoSonido", 1);
    scene(waypoints("vactePint", {0, 0}) + bacterium("B", R"(, "vidaEnemy": 2)", "[0, 0, 0]"));
    h.comp<Vacteria>("B")->onTriggerEnter(*h.find("Shield"));
    EXPECT_EQ(h.comp<engine::SpriteRenderer>("B")->sprite, spriteNamed("bacteria_dead"));
    EXPECT_TRUE(h.comp<engine::AudioSource>("B")->isPlaying());
    EXPECT_TRUE(h.comp<engine::ParticleSystem>("B")->isPlaying());
    EXPECT_TRUE(h.comp<engine::Animation>("Shield hit")->isPlaying());
    EXPECT_EQ(vibrations(), 1);
    // The shield kills without going through the lives: vidaEnemy is still 2 although the dead
    // picture is already shown.
    EXPECT_EQ(h.comp<Vacteria>("B")->vidaEnemy, 2);
    EXPECT_EQ(gm()->virusMuertos, 0);
    double gone = removedAt("B", 1);
    EXPECT_NEAR(gone, 1.0 / 60 + 0.5, 0.03);
}

struct BacteriumPlayerCase {
    const char* state;
    bool ends;
};

class BacteriumPlayerTest : public WanderTest, public ::testing::WithParamInterface<BacteriumPlayerCase> {};

TEST_P(BacteriumPlayerTest, PlayerContactEndsOnlyARunningMatch) {
    const BacteriumPlayerCase c = GetParam();
    h.store->setInt("monedas", 10);
    scene(waypoints("vactePint", {0, 0}) + bacterium("B", "", "[0, 0, 0]"));
    std::string state = c.state;
    if (state != "countdown") startMatch();
    // Clears only the flag, so the match counts as over without the manager having added anything
    // to "monedas"; the stored 10 must survive.
    if (state == "over") gm()->gameStated = false;
    h.comp<Vacteria>("B")->onTriggerEnter(*h.find("Player"));
    // The second contact must find the match already ended. If it ended the match again, the store
    // would hold 20 and there would be two vibrations.
    h.comp<Vacteria>("B")->onTriggerEnter(*h.find("Player"));
    EXPECT_FALSE(gm()->gameStated);
    EXPECT_EQ(h.store->getInt("monedas"), c.ends ? 15 : 10);
    EXPECT_EQ(vibrations(), c.ends ? 1 : 0);
    // The scene sets no vidaEnemy, so 3 is the component's default, untouched by the contacts.
    EXPECT_EQ(h.comp<Vacteria>("B")->vidaEnemy, 3);
    h.advance(1.5f);
    EXPECT_TRUE(alive("B"));
}

INSTANTIATE_TEST_SUITE_P(States, BacteriumPlayerTest,
                         ::testing::Values(BacteriumPlayerCase{"countdown", false}, BacteriumPlayerCase{"running", true},
                                           BacteriumPlayerCase{"over", false}),
                         [](const auto& info) { return std::string(info.param.state); });

// --- the mite's shot ---

class ShotTest : public WanderTest {
protected:
    // A shot copied at `at`; it starts (and aims) in the next frame.
    GameObject* fire(Vec3 at) {
        engine::TemplateRef tpl{h.content->findTemplate("EnemyTestShot")};
        GameObject* s = h.world->instantiate(tpl, at, engine::Quat::identity());
        // The id is kept rather than the pointer, because the shot is removed during the tests and
        // resolve() can then report that it is gone.
        shotId = s->id();
        return s;
    }
    GameObject* shot() const { return h.world->resolve(shotId); }
    // A shot marked as destroyed counts as gone even while its id still resolves.
    bool shotAlive() const {
        GameObject* s = shot();
        return s && !s->isDestroyed();
    }
    engine::ObjectId shotId;
};

TEST_F(ShotTest, FliesToWhereThePlayerWasAndRestsThereUntilRemoved) {
    scene("");
    fire({0, 99, 5});
    h.frames(1);
    EXPECT_EQ(shot()->getComponent<balaEnemy>()->target, (Vec2{0, 100}));
    // One frame at 5 units per second. The move also drops the starting z of 5 to 0, as the next
    // check shows.
    EXPECT_NEAR(shot()->position().y, 99 + 5 * h.dt, 1e-4f);
    EXPECT_EQ(shot()->position().z, 0);
    EXPECT_FALSE(shot()->getComponent<engine::ParticleSystem>()->isPlaying());
    h.find("Player")->setPosition({30, 100, 0});  // the shot does not follow
    double arrived = -1;
    // The way is 1 unit, about 12 frames at this speed, so 30 frames are ample. The exact
    // comparison inside relies on the last step landing on the target.
    for (int i = 0; i < 30 && arrived < 0; ++i) {
        h.frames(1);
        if (shot()->position().xy() == Vec2{0, 100}) arrived = h.world->time().time;
    }
    ASSERT_GT(arrived, 0);
    EXPECT_TRUE(shot()->getComponent<engine::ParticleSystem>()->isPlaying());
    // The first removal request stands although the shot asks again on every frame it rests there.
    double t = arrived;
    while (shotAlive() && t - arrived < 1) {
        h.frames(1);
        t = h.world->time().time;
    }
    EXPECT_NEAR(t - arrived, 0.3, 0.02);
}

TEST_F(ShotTest, ShotAimedAtItsOwnStartIsRemovedAFractionOfASecondAfterCreation) {
    scene("");
    fire({0, 100, 0});
    double created = h.world->time().time;
    h.frames(1);
    double t = h.world->time().time;
    while (shotAlive() && t - created < 1) {
        h.frames(1);
        t = h.world->time().time;
    }
    // The shot starts one frame after its creation and asks for removal then, so that frame is
    // added to the 0.3 seconds.
    EXPECT_NEAR(t - created, 0.3 + h.dt, 0.02);
}

struct ShotCase {
    const char* what;
    const char* other;
    const char* state;  // "running" or "over"
    // Seconds from the contact until the shot is gone; the shield's are shorter than the others.
    float removal;
    bool endsMatch;
};

class ShotContactTest : public ShotTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotContactTest, ContactTable) {
    const ShotCase c = GetParam();
    h.store->setInt("monedas", 10);
    h.store->setInt("StadoSonido", 0);  // the collision sound ignores the flag
    scene("");
    startMatch();
    if (std::string(c.state) == "over") gm()->gameStated = false;
    // The player is 100 units away, some 20 seconds of flight, so the removal measured here comes
    // from the contact and not from an arrival.
    fire({0, 0, 0});
    h.frames(1);
    float y0 = shot()->position().y;
    shot()->getComponent<balaEnemy>()->onTriggerEnter(*h.find(c.other));
    double hit = h.world->time().time;
    EXPECT_TRUE(shot()->getComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(shot()->getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(gm()->gameStated, std::string(c.state) == "running" && !c.endsMatch);
    EXPECT_EQ(h.store->getInt("monedas"), c.endsMatch ? 15 : 10);
    EXPECT_EQ(vibrations(), c.endsMatch ? 1 : 0);
    EXPECT_EQ(gm()->virusMuertos, 0);
    h.frames(1);
    EXPECT_GT(shot()->position().y, y0);  // flies on after the contact
    double t = h.world->time().time;
    while (shotAlive() && t - hit < 1) {
        h.frames(1);
        t = h.world->time().time;
    }
    EXPECT_NEAR(t - hit, c.removal, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShotContactTest,
    ::testing::Values(ShotCase{"Bullet", "Bullet", "running", 0.3f, false},
                      ShotCase{"PlayerRunning", "Player", "running", 0.3f, true},
                      ShotCase{"PlayerAfterTheEnd", "Player", "over", 0.3f, false},
                      ShotCase{"Shield", "Shield", "running", 0.2f, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShotTest, ShotThatGrazedTheShieldCanStillEndTheMatch) {
    scene("");
    startMatch();
    fire({0, 0, 0});
    h.frames(1);
    balaEnemy* b = shot()->getComponent<balaEnemy>();
    b->onTriggerEnter(*h.find("Shield"));
    // Three frames are 0.05 seconds, well inside the 0.2 seconds a shot lasts after the shield, so
    // `b` still points at a living component.
    h.frames(3);
    b->onTriggerEnter(*h.find("Player"));
    EXPECT_FALSE(gm()->gameStated);
    EXPECT_EQ(vibrations(), 1);
}

}  // namespace
