// The three level scenes, loaded headless from the real content: everything the game's components
// take for granted about a level (objects by name, tags, templates with bodies and colliders, bound
// controls, the bullet pool bound) is checked here, once per level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "enemies/enemy.hpp"
#include "enemies/wanderers.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/physics.hpp"
#include "match/game_manager.hpp"
#include "match/spawvirus.hpp"
#include "match/time_effects.hpp"
#include "menu/characters.hpp"
#include "menu/musi_efect.hpp"
#include "player/mana_bar.hpp"
#include "player/movement.hpp"
#include "player/projectiles.hpp"
#include "player/time_bala.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;

// What each level holds besides viruses.
struct LevelKinds {
    // Index handed to loadScene and compared with activeSceneIndex once loaded. It also names the
    // test instance, so 2 runs as "Level2".
    int scene;
    // Compared for equality with what the scene holds, so false demands that the kind is absent,
    // not merely that it goes unchecked. The bacteria and mites flags also decide which waypoint
    // tags are required.
    bool bacteria, mites, followers;
};

// Scene 1 has viruses alone, scene 2 adds bacteria, and scene 3 adds mites and followers. A new
// wanderer in a level needs its flag turned on here, or the wanderer test fails.
const LevelKinds kLevels[] = {
    {1, false, false, false},
    {2, true, false, false},
    {3, true, true, true},
};

// The shortest fire interval the weapon ever uses (the mana power).
constexpr float kShortestInterval = 0.1f;

// GoogleTest builds a new fixture for each test and level, so a test may fire bullets, pause or
// copy templates without disturbing the next. The raw pointers below are borrowed from the
// harness's world and stay valid while that scene is loaded. Test bodies use them unchecked,
// because a fatal failure in SetUp keeps the body from running.
class LevelScene : public ::testing::TestWithParam<LevelKinds> {
protected:
    // The store is filled before the scene loads, so that the components start up with these
    // settings. "SlecPlayer" is left out on purpose: the capsule test relies on its absence to see
    // the first character.
    void SetUp() override {
        h.store->setInt("ShowCapsule", 1);
        h.store->setInt("StadoSonido", 1);
        h.store->setInt("StadoMusic", 1);
        h.loadScene(GetParam().scene);
        // A requested load takes effect with the next frame, so one frame has to pass before the
        // error, the index or any object can be looked at.
        h.frames(1);
        // Checked before the lookups, so that a scene that failed to load is reported with its own
        // error text and not as a null manager.
        ASSERT_EQ(h.world->loadError(), "");
        ASSERT_EQ(h.world->activeSceneIndex(), GetParam().scene);
        // The objects the components look up by name, each with what is looked for on it.
        ASSERT_NE(gmp = h.comp<game::GameManager>("Manager control"), nullptr);
        // The assignment sits inside the assertion, which evaluates its argument once: it stores
        // the pointer and tests it in one step. The first null ends SetUp, and the pointers after
        // it keep their nullptr.
        ASSERT_NE(playerp = h.find("Player"), nullptr);
        ASSERT_NE(weaponp = h.comp<game::timeBala>("Player"), nullptr);
        ASSERT_NE(moverp = h.comp<game::Player3DExample>("Player"), nullptr);
        ASSERT_NE(modelsp = h.comp<game::comproPlayer>("Player"), nullptr);
        ASSERT_NE(spawnerp = h.comp<game::Spawvirus>("Spanw Virus"), nullptr);
        ASSERT_NE(manap = h.comp<game::ManaBar>("Bar Mana"), nullptr);
        ASSERT_NE(h.comp<game::slowMotion>("SlowMotion"), nullptr);
        ASSERT_NE(pausep = h.comp<game::controlAni>("Control Pausa"), nullptr);
        ASSERT_NE(cameraObj = h.find("Main Camera"), nullptr);
        ASSERT_NE(camerap = cameraObj->getComponent<engine::Camera>(), nullptr);
    }

    // Gathers the objects that have a T, not the components themselves, so a caller asks
    // getComponent again for the fields. An empty result is a normal answer and means that the
    // level has no such kind.
    template <class T>
    std::vector<GameObject*> carriers() const {
        std::vector<GameObject*> out;
        h.world->forEachObject([&](GameObject& o) {
            if (o.getComponent<T>()) out.push_back(&o);
        });
        return out;
    }

    // A copy of a template, far outside the playfield, to look at its real component values.
    GameObject* copy(const engine::TemplateRef& t) {
        // An unset reference gives nullptr instead of reaching instantiate, and the callers assert
        // on the result.
        if (!t) return nullptr;
        // The copy joins the live world and stays there until the fixture ends. The tests that
        // make copies step no frame afterwards, so the copies do not get to fly, chase or expire
        // before their values are read.
        return h.world->instantiate(t, {500, 500, 0}, engine::Quat{});
    }

    bool tagExists(const std::string& tag) const { return h.world->countWithTag(tag) > 0; }

    // Every UI control that runs `op` of `component`.
    std::vector<engine::Button*> controlsFor(const std::string& component, const std::string& op) {
        // A button is listed once for each binding that matches, so one with two equal bindings
        // appears twice. Callers only test for emptiness, take the first entry or check them all,
        // so repeats do no harm. The component pointer is tested before its name because a binding
        // may have none.
        std::vector<engine::Button*> out;
        h.world->forEachObject([&](GameObject& o) {
            if (auto* b = o.getComponent<engine::Button>())
                for (const auto& binding : b->onClick)
                    if (binding.component && binding.component->name == component && binding.op == op) out.push_back(b);
        });
        return out;
    }

    test::Harness h;
    game::GameManager* gmp = nullptr;
    GameObject* playerp = nullptr;
    game::timeBala* weaponp = nullptr;
    game::Player3DExample* moverp = nullptr;
    game::comproPlayer* modelsp = nullptr;
    game::Spawvirus* spawnerp = nullptr;
    game::ManaBar* manap = nullptr;
    game::controlAni* pausep = nullptr;
    GameObject* cameraObj = nullptr;
    engine::Camera* camerap = nullptr;
};

// A template copy: it is a trigger that takes part in contacts (a body of its own and a collider).
void expectBodyAndCollider(const GameObject* o, const char* what, const std::string& bodyType = "dynamic") {
    // A fatal assertion returns from this helper alone, which is why it has to be void. The checks
    // run from the object to its body and on to the collider, so each pointer is proved before it
    // is used.
    ASSERT_NE(o, nullptr) << what;
    auto* rb = o->getComponent<engine::Rigidbody2D>();
    ASSERT_NE(rb, nullptr) << what << " \"" << o->name() << "\" has no Rigidbody2D";
    EXPECT_EQ(rb->bodyTypeName, bodyType) << o->name();
    // A dynamic body with any gravity would sink on its own. At zero its motion is left to the
    // velocity its component gives it.
    EXPECT_EQ(rb->gravityScale, 0) << o->name();
    // Either shape will do here. Bullets and viruses must have a circle, and their own tests ask
    // for it separately.
    EXPECT_TRUE(o->getComponent<engine::CircleCollider2D>() || o->getComponent<engine::BoxCollider2D>())
        << what << " \"" << o->name() << "\" has no collider";
}

// Collects the references a designer fills in on the manager. They are grouped by kind with &&, so
// a failure points to a group and the printed expression shows which fields to look at.
TEST_P(LevelScene, ManagerHasEveryDesignerValue) {
    game::GameManager& gm = *gmp;
    EXPECT_TRUE(gm.oupCountSOund && gm.OuputFinish && gm.OuputRisa && gm.ouptLogroSound && gm.OutpSound);
    EXPECT_TRUE(gm.countCLit && gm.finishiSound && gm.upRisaClip && gm.logroSound && gm.soundRecor && gm.overSound);
    EXPECT_TRUE(gm.countParticule && gm.recordParticule);
    EXPECT_TRUE(gm.comproMusi);
    EXPECT_TRUE(gm.startPrimero && gm.startSegundo && gm.starTercero);
    EXPECT_TRUE(gm.totalMoney && gm.puntos && gm.puntosDeath && gm.logroName && gm.logroCont);
    EXPECT_TRUE(gm.logroAni && gm.recordAni && gm.textAnimation);
    EXPECT_TRUE(gm.colisionEscudo1 && gm.colisionEscudo2 && gm.colisionEscudo3);
    EXPECT_TRUE(gm.oro && gm.plata && gm.bronce);
    EXPECT_NE(gm.oro, gm.plata);
    EXPECT_NE(gm.plata, gm.bronce);
    // Fatal, unlike the groups above, because the following lines reach through these three
    // references. The panels must start hidden, or they would cover the match from its first
    // frame.
    ASSERT_TRUE(gm.logroMessg && gm.overPanel && gm.recordImage);
    EXPECT_FALSE(gm.overPanel->activeSelf());
    EXPECT_FALSE(gm.logroMessg->activeSelf());
    EXPECT_FALSE(gm.recordImage->activeSelf());
    // "New Record" is looked up by name once the badge shows: the badge itself or a descendant.
    GameObject* medal = gm.recordImage->name() == "New Record" ? gm.recordImage.get()
                                                                 : gm.recordImage->findChild("New Record");
    // Either the badge carries the name itself or a descendant does; if neither holds, medal is
    // null and the Image check below would dereference it.
    ASSERT_NE(medal, nullptr);
    EXPECT_NE(medal->getComponent<engine::Image>(), nullptr);
    // The stars and the record badge sit on the game-over panel, so they show with it.
    for (const engine::ObjectRef* r : {&gm.startPrimero, &gm.startSegundo, &gm.starTercero, &gm.recordImage}) {
        // The walk begins at the parent, so an object does not count as lying under itself. It
        // climbs to the root and accepts the panel at any depth.
        bool under = false;
        for (GameObject* p = (*r)->parent(); p; p = p->parent()) under = under || p == gm.overPanel.get();
        EXPECT_TRUE(under) << (*r)->name();
    }
    // The shield-hit animations belong to the three character models of the capsule.
    game::comproPlayer& models = *modelsp;
    // Compares the object that owns the animation with the model object, which ties shield 1 to
    // stand, 2 to guerrero and 3 to mago. Swapping two of them in the scene would still leave
    // every reference set, and only this comparison would notice.
    EXPECT_EQ(gm.colisionEscudo1.object(), models.stand.get());
    EXPECT_EQ(gm.colisionEscudo2.object(), models.guerrero.get());
    EXPECT_EQ(gm.colisionEscudo3.object(), models.mago.get());
}

// Checks the player object from the outside in: its own body and collider, then the weapon, the
// shield, the joystick binding and finally the three character models that hang below it.
TEST_P(LevelScene, CapsuleCarriesWeaponMovementAndModels) {
    GameObject& player = *playerp;
    EXPECT_EQ(player.tag(), "player");
    EXPECT_EQ(h.world->findWithTag("player"), &player) << "one object tagged \"player\"";
    auto* rb = player.getComponent<engine::Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    // Kinematic, where bullets and enemies are dynamic: the capsule is moved by its movement
    // component and is not pushed about by forces.
    EXPECT_EQ(rb->bodyTypeName, "kinematic");
    EXPECT_NE(player.getComponent<engine::CircleCollider2D>(), nullptr);
    EXPECT_NE(player.getComponent<engine::SpriteRenderer>(), nullptr);

    game::timeBala& weapon = *weaponp;
    EXPECT_TRUE(weapon.balaIniPoint && weapon.boomba && weapon.moveHand && weapon.ouput && weapon.capsuleGo);
    EXPECT_TRUE(weapon.monedastxt && weapon.ouputMoney && weapon.GetMoneySound && weapon.AudioSource);
    EXPECT_TRUE(weapon.metraSound && weapon.atomicSound);
    EXPECT_EQ(weapon.monedas, 0);
    // Three sound sources, one per purpose: a reference takes the first source of its object.
    EXPECT_NE(weapon.ouput.object(), weapon.ouputMoney.object());
    EXPECT_NE(weapon.ouput.object(), weapon.AudioSource.object());
    // The grouped expectation above records a failure but lets the test run on, so the muzzle is
    // asserted again before it is dereferenced.
    ASSERT_TRUE(weapon.balaIniPoint);
    // The muzzle must be a direct child of the player, so that it moves along with the capsule and
    // shots leave from where the capsule is now.
    EXPECT_EQ(weapon.balaIniPoint->parent(), &player);

    // The shield: hidden by the weapon, tagged for the enemies, with its own collider.
    ASSERT_TRUE(weapon.escudo);
    EXPECT_EQ(weapon.escudo->tag(), "Escudo");
    EXPECT_FALSE(weapon.escudo->activeSelf());
    EXPECT_TRUE(weapon.escudo->getComponent<engine::CircleCollider2D>() ||
                weapon.escudo->getComponent<engine::BoxCollider2D>());
    auto* bubble = weapon.escudo->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(bubble, nullptr);
    // Sprite ids are turned back into their content names, so the test does not depend on how ids
    // are numbered and a failure prints a readable name.
    EXPECT_EQ(h.content->spriteName(bubble->sprite.id), "shield_bubble");

    // The shooting animation restarts this state on every shot.
    ASSERT_TRUE(weapon.moveHand);
    // The states are kept as JSON text, and contains looks for a top-level key. The spelling,
    // spaces included, has to match the name the weapon asks for.
    EXPECT_TRUE(nlohmann::json::parse(weapon.moveHand->states.text).contains("Standar Ani Players"));

    game::Player3DExample& mover = *moverp;
    ASSERT_TRUE(mover.joystick);
    EXPECT_GT(mover.moveSpeed, 0);
    // Any mode other than "vertical" passes, so a joystick that moves on both axes is accepted as
    // well as a horizontal one.
    EXPECT_NE(mover.joystick->axisMode, "vertical") << "the capsule moves along x";

    game::comproPlayer& models = *modelsp;
    // Paired by index with the references on the next line: stand draws char_rich, guerrero
    // char_murk and mago char_malgar. Change both arrays together.
    const char* sprites[] = {"char_rich", "char_murk", "char_malgar"};
    const engine::ObjectRef* refs[] = {&models.stand, &models.guerrero, &models.mago};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(*refs[i]) << sprites[i];
        GameObject* m = refs[i]->get();
        bool under = false;
        // Looks for the player among all ancestors, not just the parent, so a model may sit inside
        // a holder object.
        for (GameObject* p = m->parent(); p; p = p->parent()) under = under || p == &player;
        EXPECT_TRUE(under) << m->name() << " is not part of the capsule";
        auto* sr = m->getComponent<engine::SpriteRenderer>();
        ASSERT_NE(sr, nullptr) << m->name();
        EXPECT_EQ(h.content->spriteName(sr->sprite.id), sprites[i]);
        EXPECT_NE(m->getComponent<engine::Animation>(), nullptr) << m->name();
    }
    // With "SlecPlayer" absent the first character shows, alone.
    EXPECT_TRUE(models.stand->activeSelf());
    EXPECT_FALSE(models.guerrero->activeSelf());
    EXPECT_FALSE(models.mago->activeSelf());
}

// One pass over the templates collects three things: the names and pictures, which must all
// differ, and the longest lifetime, which sets the smallest pool size allowed at the end.
TEST_P(LevelScene, BulletTemplatesFlyUpAsTriggersAndThePoolNeverRunsDry) {
    game::timeBala& weapon = *weaponp;
    const engine::TemplateRef* bullets[] = {&weapon.balaCap1, &weapon.balaCap2, &weapon.balaCap3, &weapon.balaCap4,
                                            &weapon.balaCap5, &weapon.spada,    &weapon.sfera};
    std::set<std::string> names, pictures;
    float longest = 0;
    // Starts far below any real height so that the first set point replaces it. If no point were
    // set it would stay at -1e9 and the reach check would pass for any bullet; the spawner test is
    // the one that demands the points.
    float topSpawn = -1e9f;
    for (const engine::ObjectRef& p : spawnerp->posicionVirus)
        if (p) topSpawn = std::max(topSpawn, p->position().y);
    // Start height for the reach check in the loop: muzzle plus velocity times lifetime must
    // exceed the highest spawn point. For example, from y -15 at speed 20 for 2 seconds a shot
    // reaches 25, which clears a row at 18 but not one at 26.
    float muzzleY = weapon.balaIniPoint ? weapon.balaIniPoint->position().y : 0;
    for (const engine::TemplateRef* t : bullets) {
        ASSERT_TRUE(*t);
        // Sets drop duplicates, so two slots that share a template leave fewer than seven names
        // and fail the size check after the loop. The pictures are counted the same way.
        names.insert(t->tpl->name);
        GameObject* b = copy(*t);
        expectBodyAndCollider(b, "bullet");
        EXPECT_EQ(b->tag(), "bala") << b->name();
        EXPECT_NE(b->getComponent<engine::CircleCollider2D>(), nullptr) << b->name();
        auto* sr = b->getComponent<engine::SpriteRenderer>();
        ASSERT_NE(sr, nullptr) << b->name();
        pictures.insert(h.content->spriteName(sr->sprite.id));
        auto* shot = b->getComponent<game::bala>();
        ASSERT_NE(shot, nullptr) << b->name();
        EXPECT_GT(shot->velocity, 0) << b->name() << " must fly up the playfield";
        // A bullet that cannot reach the spawn row leaves a slow virus up there for ever.
        EXPECT_GT(muzzleY + shot->velocity * shot->balaLifeTime, topSpawn) << b->name();
        // The bullet that lives longest decides the pool size, since it keeps its slot occupied
        // for the most shots.
        longest = std::max(longest, shot->balaLifeTime);
    }
    EXPECT_EQ(names.size(), 7u) << "each capsule has its own bullet";
    EXPECT_EQ(pictures.size(), 7u) << "each bullet has its own picture";
    // Takes the faster of the two rates. A weapon set to 0.3 seconds is still judged at 0.1,
    // because the mana power can speed it up; one set to 0.05 is judged at 0.05.
    float shortest = std::min(kShortestInterval, weapon.shotBetw);
    // Counts the shots that can be alive at once. With a lifetime of 1.25 seconds and a shot each
    // 0.1, the quotient is 12.5, floored to 12, plus one for the shot at time zero: shots at 0,
    // 0.1 and so on up to 1.2 make 13. A smaller pool would have no free bullet for the next shot.
    EXPECT_GE(weapon.pooSize, int(std::floor(longest / shortest)) + 1);
}

// Follows the chain of templates: the weapon names the bomb, and the bomb's own component names
// the wave. Both are copied, so the values read are those that a real explosion would start with.
TEST_P(LevelScene, BombBurstsIntoAWaveThatHurtsViruses) {
    game::timeBala& weapon = *weaponp;
    GameObject* bomb = copy(weapon.boomba);
    expectBodyAndCollider(bomb, "bomb");
    auto* b = bomb->getComponent<game::boom>();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->velocity, 0);
    EXPECT_TRUE(b->ouptAudio && b->sonidoExplo);
    // The reference must lead to this copy and not to the template, which also shows that
    // references inside a template are redirected when it is instantiated.
    EXPECT_EQ(b->ouptAudio.object(), bomb) << "the explosion plays on the bomb's own source";
    GameObject* wave = copy(b->onda);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->tag(), "bala") << "the shock wave costs the viruses it touches a life";
    auto* ring = wave->getComponent<engine::CircleCollider2D>();
    ASSERT_NE(ring, nullptr);
    // Compares the radius stored on the collider, without the object's scale. If the wave is
    // resized through its scale, this number does not follow.
    EXPECT_GE(ring->radius, 1.5f) << "a bomb should reach more than the virus it hit";
    EXPECT_NE(wave->getComponent<game::delayDestroy>(), nullptr) << "the wave must go away";
    EXPECT_NE(wave->getComponent<engine::Animation>(), nullptr);
    ASSERT_NE(h.find("SlowMotion"), nullptr);
    EXPECT_TRUE(h.find("SlowMotion")->activeInHierarchy());
    EXPECT_NE(h.comp<game::slowMotion>("SlowMotion"), nullptr);
}

// Spawn points are paired with virus templates by index, so the test walks both lists together and
// checks that each paired point lies in the upper part of what the camera shows.
TEST_P(LevelScene, SpawnerHasASpawnPointInViewForEveryTemplate) {
    GameObject& holder = spawnerp->gameObject();
    EXPECT_NE(holder.getComponent<engine::AudioSource>(), nullptr);
    game::Spawvirus& spawner = *spawnerp;
    EXPECT_TRUE(spawner.AudioClip);
    ASSERT_GE(spawner.virus.size(), 8u);
    // Fatal, because the loop reads posicionVirus[i] for each virus index. Spare points beyond the
    // last template are allowed and are not looked at.
    ASSERT_GE(spawner.posicionVirus.size(), spawner.virus.size());
    GameObject& camera = *cameraObj;
    EXPECT_NE(camera.getComponent<game::FalowPlayer>(), nullptr);
    // The view is portrait, 1080 by 1920, and orthographicSize is half its height. A size of 20
    // gives a half width of 20 * 1080 / 1920 = 11.25, the same pair of numbers that the virus test
    // uses for its chase radius.
    float halfH = camerap->orthographicSize, halfW = halfH * 1080.0f / 1920.0f;
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < spawner.virus.size(); ++i) {
        EXPECT_TRUE(spawner.virus[i]) << "template " << i;
        const engine::ObjectRef& point = spawner.posicionVirus[i];
        ASSERT_TRUE(point) << "spawn point " << i;
        // The camera follows the capsule, so the points must travel with it.
        EXPECT_EQ(point->parent(), &camera) << point->name();
        // Positions are in world space, so the camera's own position is taken off before comparing
        // with the half sizes. With a half height of 20, the next checks accept heights between 10
        // and 20 above the centre, which is the top quarter of the view.
        engine::Vec3 rel = point->position() - camera.position();
        EXPECT_LT(std::abs(rel.x), halfW) << point->name() << " is outside the view";
        EXPECT_GT(rel.y, halfH * 0.5f) << point->name() << " is not near the top of the view";
        EXPECT_LT(rel.y, halfH) << point->name() << " is outside the view";
        minX = std::min(minX, point->position().x);
        maxX = std::max(maxX, point->position().x);
    }
    // The outermost points must lie more than a quarter of the way to each side on average: with a
    // half width of 11.25, points from -5 to 5 span 10 and fail, while -6 to 6 span 12 and pass.
    EXPECT_GT(maxX - minX, halfW) << "spawn points spread across the view";
}

// Each template is checked by itself, while the kings, the hunters and the pick-up tags are
// gathered over the whole list and judged after the loop, since no single virus has to provide
// them all.
TEST_P(LevelScene, VirusTemplatesAreCompleteAndChaseTagsOfThisLevel) {
    game::Spawvirus& spawner = *spawnerp;
    std::set<std::string> pickupTags;
    bool anyKing = false, anyHunter = false;
    for (const engine::TemplateRef& t : spawner.virus) {
        GameObject* v = copy(t);
        expectBodyAndCollider(v, "virus");
        EXPECT_EQ(v->tag(), "virus") << v->name();
        EXPECT_NE(v->getComponent<engine::CircleCollider2D>(), nullptr) << v->name();
        EXPECT_NE(v->getComponent<engine::SpriteRenderer>(), nullptr) << v->name();
        EXPECT_NE(v->getComponent<engine::AudioSource>(), nullptr) << v->name();
        EXPECT_NE(v->getComponent<engine::ParticleSystem>(), nullptr) << v->name();
        auto* e = v->getComponent<game::Enemy>();
        ASSERT_NE(e, nullptr) << v->name();
        EXPECT_GE(e->vidaEnemy, 1) << v->name();
        EXPECT_TRUE(e->life && e->death) << v->name();
        // An empty list would let the loop on the next line pass without checking a clip, so it is
        // ruled out first.
        EXPECT_FALSE(e->deathSound.empty()) << v->name();
        for (const engine::ClipRef& c : e->deathSound) EXPECT_TRUE(c) << v->name();
        EXPECT_TRUE(e->ouput) << v->name();
        // The chase radius covers the whole view, corner to corner.
        EXPECT_GT(e->visionRadius, std::hypot(11.25f, 20.0f)) << v->name();
        // Fatal for the same reason as an empty sound list: with no target tags the loop below
        // would have nothing to test, and the virus would have nothing to chase.
        ASSERT_FALSE(e->nombreTagObjetivo.empty()) << v->name();
        for (const std::string& tag : e->nombreTagObjetivo)
            EXPECT_TRUE(tagExists(tag)) << v->name() << " chases \"" << tag << "\", which nothing bears";
        ASSERT_TRUE(e->Rastro) << v->name();
        // As a direct child the trail takes its virus's movement. A trail left elsewhere in the
        // scene would stay behind.
        EXPECT_EQ(e->Rastro->parent(), v) << "the trail travels with its virus";
        anyHunter = anyHunter || e->playerTarget;
        // Drops are demanded from kings alone. A template without rey may leave itensPotenciado
        // empty, and whatever it holds is not looked at.
        if (e->rey) {
            anyKing = true;
            ASSERT_FALSE(e->itensPotenciado.empty()) << v->name();
            for (const engine::TemplateRef& p : e->itensPotenciado) {
                GameObject* drop = copy(p);
                expectBodyAndCollider(drop, "pick-up");
                EXPECT_NE(drop->getComponent<engine::SpriteRenderer>(), nullptr) << drop->name();
                auto* homing = drop->getComponent<game::powerUp>();
                ASSERT_NE(homing, nullptr) << drop->name();
                EXPECT_GT(homing->Speed, 0);
                EXPECT_GT(homing->visionRadius, 0);
                // The tags of all kings' drops go into one set, so several kings may offer the
                // same pick-up without upsetting the comparison below.
                pickupTags.insert(drop->tag());
            }
        }
    }
    EXPECT_TRUE(anyKing);
    EXPECT_TRUE(anyHunter);
    // The sets must be equal: a pick-up that no king drops fails, and so does a fifth tag.
    // "Escudo" is also the tag of the shield itself, so the pick-up and the shield share it.
    EXPECT_EQ(pickupTags, (std::set<std::string>{"powerUp", "Escudo", "Maxpower", "atomic"}));
    EXPECT_NE(h.comp<game::ManaBar>("Bar Mana"), nullptr) << "kings step the mana bar";
}

TEST_P(LevelScene, FloorAndCeilingAreStaticBoxesThatTravelWithTheCamera) {
    GameObject& camera = *cameraObj;
    GameObject& player = *playerp;
    for (const char* tag : {"Piso", "techo"}) {
        GameObject* o = h.world->findWithTag(tag);
        ASSERT_NE(o, nullptr) << tag;
        EXPECT_NE(o->getComponent<engine::BoxCollider2D>(), nullptr) << tag;
        auto* rb = o->getComponent<engine::Rigidbody2D>();
        // Having no body is accepted as well as a static one. The null test comes first, so
        // bodyTypeName is read only when there is a body.
        EXPECT_TRUE(!rb || rb->bodyTypeName == "static") << tag;
        EXPECT_EQ(o->parent(), &camera) << tag;
    }
    // The top edge of the view is the camera's centre plus half the view height. The ceiling must
    // sit above it, out of the player's sight, while the floor has to be below the capsule.
    float viewTop = camera.position().y + camerap->orthographicSize;
    EXPECT_LT(h.world->findWithTag("Piso")->position().y, player.position().y);
    EXPECT_GT(h.world->findWithTag("techo")->position().y, viewTop);
}

// Checks the wiring from touch surface to joystick to capsule first, then sends a real pointer
// through it, because references that are all set can still fail to move anything.
TEST_P(LevelScene, SteeringControlsReachTheJoystick) {
    game::Player3DExample& mover = *moverp;
    ASSERT_TRUE(mover.joystick);
    engine::Joystick& stick = *mover.joystick.get();
    ASSERT_TRUE(stick.background && stick.handle);
    EXPECT_NE(stick.background->getComponent<engine::Image>(), nullptr);
    EXPECT_NE(stick.handle->getComponent<engine::Image>(), nullptr);
    EXPECT_NE(stick.gameObject().getComponent<engine::RectTransform>(), nullptr);

    std::vector<GameObject*> surfaces = carriers<game::TouchPosition>();
    ASSERT_EQ(surfaces.size(), 1u);
    game::TouchPosition& surface = *surfaces[0]->getComponent<game::TouchPosition>();
    // Compared by address: the surface must drive the very joystick that the movement component
    // reads. A second stick in the scene would take the finger without steering.
    EXPECT_EQ(surface.Drag.get(), &stick);
    EXPECT_EQ(surface.JosystPosition.get(), &stick.gameObject());
    auto* img = surface.gameObject().getComponent<engine::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->color.a, 0) << "the touch surface is invisible";
    auto* rect = surface.gameObject().getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->contains(stick.center())) << "the surface lies around the joystick";
    EXPECT_GE(rect->size.x, 1000) << "the surface spans the screen's width";

    // A finger on the joystick itself steers the capsule.
    float x0 = playerp->position().x;
    // Pointer 1 goes down 200 canvas units to the right of the stick's centre, which should push
    // it to the right. The frames run by the next line are what let the press act.
    h.world->input().pointer({1, stick.center() + engine::Vec2{200, 0}, engine::PointerPhase::Down});
    h.advance(0.5f);
    // Asks for more than one unit of travel in half a second, so a tiny drift does not count as
    // steering.
    EXPECT_GT(playerp->position().x, x0 + 1);
    // Lifting the finger stops it.
    h.world->input().pointer({1, stick.center(), engine::PointerPhase::Up});
    // The release needs frames to take effect. Reading the position straight away could still
    // catch the last bit of movement and make the comparison below fail.
    h.frames(2);
    float x1 = playerp->position().x;
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(playerp->position().x, x1);
}

TEST_P(LevelScene, EveryOperationTheLevelNeedsHasAControl) {
    // Each pair is a component type name and an operation, spelled as the scene's bindings spell
    // them. This loop proves that controls exist, which the panel loops further down depend on:
    // they would pass silently over an empty list.
    for (auto [component, op] : std::vector<std::pair<std::string, std::string>>{
             {"controlAni", "AbrirPanel"},
             {"controlAni", "CerrarPanel"},
             {"GameManager", "SalirMenuPausa"},
             {"GameManager", "OverGame"},
             {"GameManager", "JugarOtra"},
             {"GameManager", "ReiniciarGame"},
             {"GameManager", "SalirMenu"}}) {
        EXPECT_FALSE(controlsFor(component, op).empty()) << "no control runs " << component << "." << op;
    }
    // The game-over controls sit on the game-over panel, the pause controls on the pause panel.
    game::GameManager& gm = *gmp;
    game::controlAni& pause = *pausep;
    ASSERT_TRUE(pause.panelPausa && pause.pausaAni);
    EXPECT_TRUE(nlohmann::json::parse(pause.pausaAni->states.text).contains("PanelPausaSale"));
    // Starts at the button's own object, so a button placed on the panel object itself counts as
    // inside. The ancestor walks in the other tests start one step higher.
    auto inside = [](engine::Button* b, GameObject* panel) {
        for (GameObject* p = &b->gameObject(); p; p = p->parent())
            if (p == panel) return true;
        return false;
    };
    for (const char* op : {"JugarOtra", "ReiniciarGame", "SalirMenu"})
        for (engine::Button* b : controlsFor("GameManager", op)) EXPECT_TRUE(inside(b, gm.overPanel.get())) << op;
    for (const char* op : {"SalirMenuPausa", "OverGame"})
        for (engine::Button* b : controlsFor("GameManager", op)) EXPECT_TRUE(inside(b, pause.panelPausa.get())) << op;
    for (engine::Button* b : controlsFor("controlAni", "AbrirPanel"))
        EXPECT_FALSE(inside(b, pause.panelPausa.get())) << "the pause control must be reachable while playing";

    std::vector<GameObject*> hints = carriers<game::touchTuto>();
    // One hint exactly: none would leave the new player without it, and a second would make
    // hints[0] an arbitrary choice.
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_TRUE(hints[0]->getComponent<game::touchTuto>()->TouchControl);
}

// Runs the real controls through open, close and open again. The second opening matters because
// the closing animation changes the card, and what it leaves behind shows only then.
TEST_P(LevelScene, PauseOpensStopsTimeAndClosesAgain) {
    h.advance(4.5f);  // the match runs
    std::vector<engine::Button*> open = controlsFor("controlAni", "AbrirPanel");
    ASSERT_FALSE(open.empty());
    open[0]->press();
    // Opening must both show the panel and bring the time scale to 0 within this second.
    h.advance(1.0f);
    game::controlAni& pause = *pausep;
    EXPECT_TRUE(pause.panelPausa->activeSelf());
    EXPECT_EQ(h.world->time().timeScale, 0);
    // The press comes while the time scale is 0, and the panel must still be gone one second
    // later. A closing animation that waited on scaled time would not move until something
    // restored the scale.
    controlsFor("controlAni", "CerrarPanel")[0]->press();
    h.advance(1.0f);
    EXPECT_FALSE(pause.panelPausa->activeSelf());
    EXPECT_EQ(h.world->time().timeScale, 1);
    // Open again: the card is shown at full size, not left shrunk by the closing animation.
    open[0]->press();
    h.advance(0.4f);
    // The panel's first child is taken to be the card, so its place among the children matters.
    // With no children the pointer is null and the assertion stops the test.
    GameObject* card = pause.panelPausa->children().empty() ? nullptr : pause.panelPausa->children()[0];
    ASSERT_NE(card, nullptr);
    // Scales from 0.95 to 1.05 pass, which leaves room for the last frames of the opening
    // animation.
    EXPECT_NEAR(card->localScale().x, 1.0f, 0.05f);
}

TEST_P(LevelScene, ManaBarMusicAndSounds) {
    GameObject& bar = manap->gameObject();
    game::ManaBar& mana = *manap;
    EXPECT_NE(bar.getComponent<engine::AudioSource>(), nullptr);
    GameObject* fill = bar.findChild("bar");
    ASSERT_NE(fill, nullptr);
    EXPECT_NE(fill->getComponent<engine::Image>(), nullptr);
    // The three fields have to lead to one object, the player. One that still points elsewhere
    // would be set, but not to the capsule in play.
    for (auto* w : {&mana.player1, &mana.player2, &mana.player3}) EXPECT_EQ(w->object(), playerp);
    EXPECT_TRUE(mana.AudioClip);

    game::GameManager& gm = *gmp;
    ASSERT_TRUE(gm.comproMusi);
    game::MusiEfect& music = *gm.comproMusi.get();
    ASSERT_TRUE(music.musicaSalida && music.sonidoSalida);
    // Music and effects need sources on different objects, since a component reference to an
    // object takes its first source and both would otherwise end up on the same one.
    EXPECT_NE(music.musicaSalida.object(), music.sonidoSalida.object());
    EXPECT_TRUE(music.musicaSalida->loop);
    EXPECT_FALSE(music.iniMusica.empty());
    EXPECT_FALSE(music.finMusica.empty());
    EXPECT_TRUE(music.iniSonido);
    EXPECT_TRUE(music.musicaSalida->isPlaying()) << "music on: a start clip plays";
}

// Checks first which wanderers the level has, then the waypoints they need, and last the parts of
// each one found. The loops over empty lists are harmless because the presence checks have already
// judged the lists.
TEST_P(LevelScene, WanderersHaveTheirWaypointsAndParts) {
    const LevelKinds& kinds = GetParam();
    std::vector<GameObject*> bacteria = carriers<game::Vacteria>();
    std::vector<GameObject*> mites = carriers<game::Acaro>();
    std::vector<GameObject*> followers = carriers<game::SmartEnemy>();
    // Equality works both ways: bacteria in level 1 fail this just as their absence from level 2
    // does.
    EXPECT_EQ(!bacteria.empty(), kinds.bacteria);
    EXPECT_EQ(!mites.empty(), kinds.mites);
    EXPECT_EQ(!followers.empty(), kinds.followers);
    // Waypoints are found by numbered tags, from "vactePint1" to "vactePint7" and from "pintE1" to
    // "pintE7". A gap in the numbers fails with the index that is absent.
    for (int i = 1; i <= 7; ++i) {
        if (kinds.bacteria) {
            EXPECT_TRUE(tagExists("vactePint" + std::to_string(i))) << i;
        }
        if (kinds.mites) {
            EXPECT_TRUE(tagExists("pintE" + std::to_string(i))) << i;
        }
    }
    for (GameObject* o : bacteria) {
        expectBodyAndCollider(o, "bacterium");
        auto* v = o->getComponent<game::Vacteria>();
        EXPECT_TRUE(v->AudioSource && v->deathSound && v->life && v->death) << o->name();
        // The retreat distance must stay strictly below the stop distance, so equal values fail
        // too. With 5 to stop and 3 to retreat there is a band between them; with the order
        // reversed there is none.
        EXPECT_LT(v->retraDistance, v->stopDistance) << o->name();
        EXPECT_NE(o->getComponent<engine::SpriteRenderer>(), nullptr);
        EXPECT_NE(o->getComponent<engine::ParticleSystem>(), nullptr);
        EXPECT_NE(o->tag(), "virus") << "the spawner counts only viruses";
    }
    for (GameObject* o : mites) {
        expectBodyAndCollider(o, "mite");
        auto* a = o->getComponent<game::Acaro>();
        EXPECT_TRUE(a->AudioSource && a->shotSound && a->life && a->death && a->vidaMuerte) << o->name();
        EXPECT_LT(a->retraDistance, a->stopDistance) << o->name();
        EXPECT_GT(a->starTimeBtwShot, 0);
        EXPECT_NE(o->getComponent<engine::ParticleSystem>(), nullptr);
        // The shot is a template of its own, so it is copied and inspected the same way as the
        // player's bullets, with a fatal check before its speed is read.
        GameObject* shot = copy(a->proyctil);
        expectBodyAndCollider(shot, "mite shot");
        auto* b = shot->getComponent<game::balaEnemy>();
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->speed, 0);
        EXPECT_TRUE(b->AudioSourc && b->colicionSound);
        EXPECT_NE(shot->getComponent<engine::ParticleSystem>(), nullptr);
        EXPECT_NE(shot->tag(), "bala") << "a mite's shot must not hurt viruses";
    }
    for (GameObject* o : followers) {
        expectBodyAndCollider(o, "follower");
        EXPECT_NE(o->getComponent<engine::SpriteRenderer>(), nullptr);
        EXPECT_NE(o->getComponent<engine::AudioSource>(), nullptr);
        EXPECT_NE(o->getComponent<engine::ParticleSystem>(), nullptr);
    }
}

// Plays six seconds with no input at all, then looks for bullets, viruses and complaints in the
// log. It catches gaps that show up only while components run and that no field check above asks
// about.
TEST_P(LevelScene, AMatchStartsAndShootsWithoutAnyMissingPart) {
    h.advance(6.0f);
    game::GameManager& gm = *gmp;
    EXPECT_TRUE(gm.inigame);
    EXPECT_GT(h.world->countWithTag("bala"), 0) << "the capsule fires";
    EXPECT_GT(h.world->countWithTag("virus"), 0) << "viruses come";
    // The components report a missing designer value once, naming themselves.
    const char* reporters[] = {"timeBala", "bala", "boom", "Enemy", "powerUp", "ManaBar", "Vacteria", "Acaro",
                               "balaEnemy", "SmartEnemy", "Player3DExample", "TouchPosition", "FalowPlayer",
                               "GameManager", "Spawvirus", "MusiEfect", "comproPlayer", "controlAni", "touchTuto",
                               "slowMotion", "comproCapsula", "TraductorMulty", "animation on", "animator on", "no bullet to fire"};
    // A line fails when it contains both "no " and one of the names above. A line like "Enemy: no
    // clip" would fail, while a line with "Enemy" but without "no " is skipped. A new component
    // needs its name added to the list to be covered.
    for (const std::string& line : h.logs) {
        if (line.find("no ") == std::string::npos) continue;
        for (const char* who : reporters) EXPECT_EQ(line.find(who), std::string::npos) << line;
    }
}

// The capsule in play is the one chosen in the shop, drawn at its own size, from the first frame on.
TEST_P(LevelScene, ThePlayerFliesTheCapsuleStoredInTheShop) {
    // Indexed by the stored number minus one, so "ShowCapsule" 6 means pictures[5], "spada". The
    // order has to stay that of the shop's numbers.
    const char* pictures[] = {"cap1", "cap2", "cap3", "cap4", "cap5", "spada", "sfera"};
    for (int capsule = 1; capsule <= 7; ++capsule) {
        // Each capsule gets a harness of its own. The fixture's scene was already loaded with
        // capsule 1, and the number has to be in the store before the load.
        test::Harness other;
        other.store->setInt("ShowCapsule", capsule);
        other.loadScene(GetParam().scene);
        other.frames(1);
        auto* sr = other.comp<engine::SpriteRenderer>("Player");
        ASSERT_NE(sr, nullptr);
        EXPECT_EQ(sr->sprite.id, other.content->spriteId(pictures[capsule - 1])) << "capsule " << capsule;
        // A width of 0 here means that no size has been imposed on the sprite, so the picture
        // keeps its own.
        EXPECT_EQ(sr->size.x, 0.0f) << "capsule " << capsule;
    }
}

// Runs all the tests of this fixture for each row of kLevels. The name function must give a
// distinct name per row, made of letters, digits or underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Levels, LevelScene, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelKinds>& i) {
                             return "Level" + std::to_string(i.param.scene);
                         });

}  // namespace
