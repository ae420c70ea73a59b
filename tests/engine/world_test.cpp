// The scene model and the frame loop, each behaviour on a small scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;

// Counts its hooks and offers a few named operations.
class Probe final : public engine::Component {
    PYX_COMPONENT(Probe)
public:
    // The names given here are how scenes set the fields and how invoke, call, sendMessage and
    // bindings find the operations. Renaming one breaks the JSON in the tests below.
    void describe(engine::FieldVisitor& v) override {
        v.field("label", label, engine::FieldKind::Designer);
        v.field("other", other, engine::FieldKind::Designer);
        v.field("spawn", spawn, engine::FieldKind::Designer);
        v.operation("Tick", &Probe::Tick);
        v.operation("Ping", &Probe::Ping);
    }
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
    void start() override { ++starts; }
    void update() override {
        ++updates;
        // Read outside the fixed steps, so it can be compared with the deltas that fixedUpdate
        // records.
        updateDelta = time().deltaTime;
        // Only a test that sets tapAt to a positive x gets the tap, and the count of 2 makes it
        // happen once. The first update has already run when scene() returns, which leaves the
        // test time to set the point.
        if (tapAt.x > 0 && updates == 2) {
            // A tap made while a frame runs reaches the UI in the next frame.
            input().pointer({3, tapAt, engine::PointerPhase::Down});
            input().pointer({3, tapAt, engine::PointerPhase::Up});
        }
    }
    void fixedUpdate() override {
        ++fixedSteps;
        fixedDeltas.push_back(time().deltaTime);
    }
    void onTriggerEnter(GameObject& o) override { contacts.push_back(o.name()); }
    // Keeps the game time of each call, so the number of entries is the number of runs.
    void Tick() { ticks.push_back(time().time); }
    void Ping() { ++pings; }

    std::string label;
    // Holds a handle, not a pointer: get() looks the object up each time and gives null once it is
    // gone.
    engine::ObjectRef other;
    engine::TemplateRef spawn;
    int awakes = 0, starts = 0, updates = 0, fixedSteps = 0, pings = 0, enables = 0, disables = 0;
    std::vector<double> ticks;
    std::vector<float> fixedDeltas;  // the frame delta each fixed step saw
    float updateDelta = 0;
    std::vector<std::string> contacts;
    engine::Vec2 tapAt;
};

// Says it reacts to bullets only, and records every contact it is handed all the same.
class Picky final : public engine::Component {
    PYX_COMPONENT(Picky)
public:
    // Does not filter by tag itself, so the list shows exactly which contacts the world chose to
    // deliver.
    void onTriggerEnter(GameObject& o) override { contacts.push_back(o.name()); }
    std::span<const std::string_view> triggerTags() const override {
        // The array must be static because the returned span only points at it; a plain local one
        // would be gone when the function returns.
        static constexpr std::string_view kTags[] = {"bala"};
        return kTags;
    }
    std::vector<std::string> contacts;
};

// Given to the harness so that both types are known before a scene names them.
void addProbe(engine::ComponentRegistry& r) {
    r.add<Probe>();
    r.add<Picky>();
}

class WorldTest : public ::testing::Test {
protected:
    // Uses a content folder of its own, where the template test below finds "TestPair".
    WorldTest() : h(PYXALO_TEST_FIXTURES "/world", addProbe) {}
    // When this returns the objects are awake, started and updated once. Tests that count hooks or
    // steps must allow for that first frame.
    void scene(const std::string& objects) {
        h.loadSceneJson(R"({"objects": [)" + objects + "]}");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
    }
    Probe* probe(const std::string& name) { return h.comp<Probe>(name); }
    test::Harness h;
};

TEST_F(WorldTest, DelayedCallsRunInGameTimeAndWaitWhileTimeStands) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}]})");
    Probe* p = probe("A");
    p->invoke("Tick", 0.5f);
    // With a scale of 0, frames go on but game time does not, so two seconds of them bring the
    // call no nearer.
    h.world->time().timeScale = 0;
    h.advance(2);
    EXPECT_TRUE(p->ticks.empty());
    h.world->time().timeScale = 1;
    h.advance(0.4f);
    EXPECT_TRUE(p->ticks.empty());
    // 0.4 + 0.2 s passes the delay of 0.5 s. The further second shows that invoke runs its
    // operation only once.
    h.advance(0.2f);
    ASSERT_EQ(p->ticks.size(), 1u);
    h.advance(1);
    EXPECT_EQ(p->ticks.size(), 1u);
}

TEST_F(WorldTest, RepeatingCallWithNoFirstDelayRunsInTheFirstFrame) {
    h.loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    h.frames(1);
    Probe* p = probe("A");
    // A first delay of 0 means the next frame, not a call from inside invokeRepeating.
    p->invokeRepeating("Tick", 0, 1);
    h.frames(1);
    EXPECT_EQ(p->ticks.size(), 1u);
    // One run in the first frame and two more at intervals of 1 s make three; the extra 0.05 s
    // keeps the last one clear of a rounding error.
    h.advance(2.05f);
    EXPECT_EQ(p->ticks.size(), 3u);
}

TEST_F(WorldTest, CancelStopsEveryCallOfTheComponentOnly) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Probe"}]})");
    probe("A")->invoke("Ping", 0.1f);
    probe("A")->invokeRepeating("Tick", 0.1f, 0.1f);
    probe("B")->invoke("Ping", 0.1f);
    // Drops both the single and the repeating call of A. B has the same operation pending under
    // the same name and must keep it.
    probe("A")->cancelInvoke();
    h.advance(1);
    EXPECT_EQ(probe("A")->pings, 0);
    EXPECT_TRUE(probe("A")->ticks.empty());
    EXPECT_EQ(probe("B")->pings, 1);
}

TEST_F(WorldTest, UnknownOperationNameDoesNothing) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}]})");
    // An unknown name schedules nothing at all, which is why isInvoking is false right after.
    probe("A")->invoke("NoSuchThing", 0);
    EXPECT_FALSE(probe("A")->isInvoking());
    EXPECT_FALSE(probe("A")->call("NoSuchThing"));
    EXPECT_FALSE(h.find("A")->sendMessage("NoSuchThing"));  // no receiver: no error
    EXPECT_TRUE(h.find("A")->sendMessage("Ping"));
    EXPECT_EQ(probe("A")->pings, 1);
}

TEST_F(WorldTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}]})");
    GameObject* a = h.find("A");
    // Copied while the object exists: after the frame the pointer must not be followed any more,
    // but the handle can still be asked.
    engine::ObjectId id = a->id();
    h.world->destroy(*a);
    EXPECT_EQ(h.world->find("A"), a);  // still there until the frame ends
    h.frames(1);
    EXPECT_EQ(h.world->find("A"), nullptr);
    EXPECT_EQ(h.world->resolve(id), nullptr);
}

// A slot freed by a destruction or a scene load is taken by the next new object; a handle to the
// object that held it before must resolve to nothing, not to the newcomer.
TEST_F(WorldTest, AnOldHandleNeverResolvesToTheObjectThatTakesItsSlot) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}]}, {"name": "Keeper", "components": [{"type": "Probe"}]})");
    const engine::ObjectId a = h.find("A")->id();
    probe("Keeper")->other = engine::ObjectRef{a};
    h.world->destroy(*h.find("A"));
    h.frames(1);
    // Creating the object takes the slot just freed, so both handles share an index and resolve()
    // has to tell them apart by something else in the handle.
    GameObject& b = h.world->createObject("B");
    ASSERT_EQ(b.id().index, a.index) << "the freed slot was not reused, so this shows nothing";
    EXPECT_EQ(h.world->resolve(a), nullptr);
    // A reference stored in a component obeys the same rule as a bare handle.
    EXPECT_EQ(probe("Keeper")->other.get(), nullptr);
    EXPECT_EQ(h.world->resolve(b.id()), &b);

    const engine::ObjectId keeper = h.find("Keeper")->id();
    // Loading a scene frees the slots of the old one. Which new object gets the keeper's slot is
    // left open, so the loop looks at all three.
    h.loadSceneJson(R"({"objects": [{"name": "C"}, {"name": "D"}, {"name": "E"}]})");
    h.frames(1);
    bool reused = false;
    for (const char* name : {"C", "D", "E"}) {
        GameObject* o = h.find(name);
        reused = reused || o->id().index == keeper.index;
        EXPECT_NE(h.world->resolve(keeper), o) << name;
        EXPECT_NE(h.world->resolve(a), o) << name;
    }
    // Without a reused slot the checks in the loop would pass and prove nothing.
    ASSERT_TRUE(reused) << "no slot of the old scene was reused";
    EXPECT_EQ(h.world->resolve(keeper), nullptr);
}

TEST_F(WorldTest, DelayedDestructionWaitsInGameTimeAndPendingCallsLapse) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}]})");
    h.world->destroy(*h.find("A"), 1.0f);
    // Due at 2 s, one second after its object goes. The calls below reach 0.9 s, 1.1 s and 3.1 s.
    probe("A")->invoke("Ping", 2.0f);
    h.advance(0.9f);
    EXPECT_NE(h.world->find("A"), nullptr);
    h.advance(0.2f);
    EXPECT_EQ(h.world->find("A"), nullptr);
    h.advance(2);  // the Ping of a destroyed object must not run (and not crash)
}

TEST_F(WorldTest, LookupsSkipInactiveObjects) {
    scene(R"({"name": "A", "tag": "virus", "active": false},
             {"name": "B", "tag": "virus"},
             {"name": "P", "active": false, "children": [{"name": "C", "tag": "virus"}]})");
    // find passes over A for its own flag and over C for its parent's, while findAny ignores the
    // flags.
    EXPECT_EQ(h.world->find("A"), nullptr);
    EXPECT_NE(h.world->findAny("A"), nullptr);
    EXPECT_EQ(h.world->find("C"), nullptr);
    EXPECT_EQ(h.world->countWithTag("virus"), 1);
    EXPECT_EQ(h.world->findWithTag("virus")->name(), "B");
    h.find("P")->setActive(true);
    // B and now C; A is still switched off by its own flag.
    EXPECT_EQ(h.world->countWithTag("virus"), 2);
}

TEST_F(WorldTest, AwakeOnFirstActivationAndStartBeforeFirstUpdate) {
    scene(R"({"name": "A", "active": false, "components": [{"type": "Probe"}]})");
    Probe* p = probe("A");
    EXPECT_EQ(p->awakes, 0);
    h.find("A")->setActive(true);
    // awake runs inside setActive itself, while start waits for the next frame and comes there
    // before the first update.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->starts, 0);
    h.frames(1);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 1);
    h.find("A")->setActive(false);
    h.find("A")->setActive(true);
    // Only the first activation wakes a component; switching off and on again does not repeat it.
    EXPECT_EQ(p->awakes, 1);
}

TEST_F(WorldTest, SwitchingAParentOffAndOnReachesItsChildren) {
    scene(R"({"name": "P", "children": [{"name": "C", "components": [{"type": "Probe"}]},
                                         {"name": "Off", "active": false, "components": [{"type": "Probe"}]}]})");
    Probe* c = probe("C");
    EXPECT_EQ(c->enables, 1);
    // C gets onDisable although its own flag never changed, because what counts is whether it is
    // active together with its parents.
    h.find("P")->setActive(false);
    EXPECT_EQ(c->disables, 1);
    EXPECT_EQ(probe("Off")->disables, 0);  // it was not active to begin with
    h.find("P")->setActive(true);
    EXPECT_EQ(c->enables, 2);
    EXPECT_EQ(c->awakes, 1);
    // Off has its own flag down, so switching the parent on neither enables nor wakes it.
    EXPECT_EQ(probe("Off")->awakes, 0);
}

// The flag is kept on each object: moving an object between parents, or switching a grandparent,
// reaches the whole subtree.
TEST_F(WorldTest, ActiveInHierarchyFollowsReparentingAndGrandparents) {
    scene(R"({"name": "Off", "active": false}, {"name": "G", "children": [{"name": "P", "children": [{"name": "C"}]}]})");
    GameObject* c = h.world->findAny("C");
    GameObject* p = h.world->findAny("P");
    ASSERT_TRUE(c && p);
    EXPECT_TRUE(c->activeInHierarchy());
    // Neither object's own flag is touched: P becomes inactive through its new parent, and C
    // through P.
    p->setParent(h.world->findAny("Off"));
    EXPECT_FALSE(p->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(h.world->find("C"), nullptr);  // lookups take active objects only
    p->setParent(h.world->findAny("G"));
    EXPECT_TRUE(c->activeInHierarchy());
    h.world->findAny("G")->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // Set while G is off, so nothing changes yet; the flag shows its effect when G comes back on.
    c->setActive(false);
    h.world->findAny("G")->setActive(true);
    EXPECT_TRUE(p->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());  // its own flag still holds it off
    c->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(WorldTest, PointerEventsQueuedDuringAFrameAreDeliveredInTheNext) {
    scene(R"({"name": "Target", "components": [{"type": "Probe"}]},
             {"name": "Tapper", "components": [{"type": "Probe"}]},
             {"name": "Control", "rect": [500, 500, 200, 200], "components": [{"type": "Image"},
               {"type": "Button", "onClick": [{"object": "Target", "component": "Probe", "op": "Ping"}]}]})");
    probe("Tapper")->tapAt = {500, 500};
    // The first of these frames is Tapper's second update and queues the tap, the second delivers
    // it, and the third shows that it is not delivered again.
    h.frames(3);
    EXPECT_EQ(probe("Target")->pings, 1);
}

// Counts what reaches the back end.
class CountingRenderer final : public engine::Renderer {
public:
    // Only presents is compared in the test below; the other calls may do nothing because the
    // world asks for no result from them.
    int presents = 0, sprites = 0;
    int outputWidth() const override { return 540; }
    int outputHeight() const override { return 960; }
    void registerSprite(int, const engine::Bitmap&) override {}
    void releaseSprite(int) override {}
    void beginFrame(engine::Color) override {}
    void setViewport(const engine::RectF&) override {}
    void drawSprite(const engine::SpriteDraw&) override { ++sprites; }
    void fillRect(const engine::RectF&, engine::Color) override {}
    void drawText(std::string_view, const engine::TextLayout&, const engine::RectF&, const engine::TextStyle&) override {}
    bool capture(engine::RgbImage&) override { return false; }
    void present() override { ++presents; }
};

TEST_F(WorldTest, AWindowDrawsOnlyFramesThatChanged) {
    auto r = std::make_unique<CountingRenderer>();
    CountingRenderer* counter = r.get();
    h.services.renderer = std::move(r);
    // Set before the scene is loaded, so that the very first frame is already under this rule.
    h.world->skipUnchangedFrames = true;
    scene(R"({"name": "Dot", "rect": [100, 100, 50, 50], "components": [{"type": "Image", "sprite": "white"}]})");
    h.frames(10);
    EXPECT_EQ(counter->presents, 1);  // the first frame, then nothing new to show
    h.find("Dot")->setLocalPosition({200, 100, 0});
    h.frames(10);
    // The move is shown by one frame; the nine after it have nothing new and are skipped.
    EXPECT_EQ(counter->presents, 2);
    // Asks for a frame although nothing in the scene has moved.
    h.world->requestRedraw();
    h.frames(1);
    EXPECT_EQ(counter->presents, 3);
}

TEST_F(WorldTest, CallOnStartRunsItsBindingsBeforeTheFirstFrame) {
    scene(R"({"name": "Target", "components": [{"type": "Probe"}]},
             {"name": "Starter", "components": [{"type": "CallOnStart",
               "calls": [{"object": "Target", "component": "Probe", "op": "Ping"}]}]})");
    EXPECT_EQ(probe("Target")->pings, 1);
    // Five more frames leave the count at 1, so the calls run once and not on every frame.
    h.frames(5);
    EXPECT_EQ(probe("Target")->pings, 1);
}

TEST_F(WorldTest, TriggerContactReachesBothObjectsOnce) {
    scene(R"({"name": "Bullet", "position": [0, -3, 0], "components": [{"type": "Probe"},
               {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.2}]},
             {"name": "Target", "position": [0, 0, 0], "components": [{"type": "Probe"},
               {"type": "Rigidbody2D", "bodyType": "dynamic"}, {"type": "CircleCollider2D", "radius": 0.5}]})");
    h.find("Bullet")->getComponent<engine::Rigidbody2D>()->setVelocity({0, 10});
    h.advance(0.25f);
    // At 10 units per second the bullet has gone from -3 to about -0.5 after 0.25 s, so the body
    // does move its object.
    EXPECT_GT(h.find("Bullet")->position().y, -1.0f);
    h.advance(0.5f);
    // The circles touch while the centres are within 0.7 of each other, and by 0.75 s the bullet
    // is well past. Overlapping for many steps still gives one entry on each side.
    EXPECT_EQ(probe("Bullet")->contacts, std::vector<std::string>{"Target"});
    EXPECT_EQ(probe("Target")->contacts, std::vector<std::string>{"Bullet"});
}

TEST_F(WorldTest, InactiveObjectsHaveNoContacts) {
    scene(R"({"name": "A", "components": [{"type": "Probe"}, {"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]},
             {"name": "B", "active": false, "components": [{"type": "Probe"}, {"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]})");
    // Both objects sit at the same place, so only B's being inactive keeps them from touching.
    h.advance(0.2f);
    EXPECT_TRUE(probe("A")->contacts.empty());
}

// A pair becomes a contact only when a component of one side reacts to the other's tag; a
// handler that names no tags reacts to all of them.
TEST_F(WorldTest, ContactsOnlyBetweenObjectsThatOneSideReactsTo) {
    // No object has a position, so all five circles overlap and the tags alone decide who meets
    // whom.
    const std::string body = R"({"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.5})";
    scene(R"({"name": "Virus", "tag": "virus", "components": [{"type": "Picky"}, )" + body + R"(]},
             {"name": "Twin", "tag": "virus", "components": [{"type": "Picky"}, )" + body + R"(]},
             {"name": "Shot", "tag": "bala", "components": [)" + body + R"(]},
             {"name": "Rock", "tag": "stone", "components": [)" + body + R"(]},
             {"name": "Any", "tag": "stone", "components": [{"type": "Probe"}, )" + body + R"(]})");
    h.advance(0.2f);
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Shot comes through the tag Picky names. Any comes because its Probe reacts to every tag, and
    // the contact then reaches both sides. Virus and Twin share a tag that neither names, so they
    // do not meet.
    EXPECT_EQ(sorted(h.comp<Picky>("Virus")->contacts), (std::vector<std::string>{"Any", "Shot"}));
    EXPECT_EQ(sorted(h.comp<Picky>("Twin")->contacts), (std::vector<std::string>{"Any", "Shot"}));
    // Rock has no handler of its own; it is here because Any reacts to it.
    EXPECT_EQ(sorted(probe("Any")->contacts), (std::vector<std::string>{"Rock", "Shot", "Twin", "Virus"}));

    // A new tag counts from the next step, for contacts made before it too.
    h.find("Rock")->setTag("bala");
    // Any stays in the Virus list once: a contact already reported is not reported again when the
    // tag changes.
    h.find("Any")->setTag("none");
    h.advance(0.2f);
    EXPECT_EQ(sorted(h.comp<Picky>("Virus")->contacts), (std::vector<std::string>{"Any", "Rock", "Shot"}));
}

TEST_F(WorldTest, ObjectsMovedByCodeCarryTheirBodies) {
    scene(R"({"name": "A", "position": [5, 0, 0], "components": [{"type": "Probe"}, {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3}]},
             {"name": "B", "components": [{"type": "Probe"}, {"type": "Rigidbody2D", "bodyType": "kinematic"}, {"type": "CircleCollider2D", "radius": 0.3}]})");
    // At 5 units apart the circles, with a reach of 0.6 together, do not touch.
    h.advance(0.1f);
    EXPECT_TRUE(probe("A")->contacts.empty());
    // Places the object directly, with no velocity. The contact below shows that the next steps
    // use the new place, now 0.1 from B.
    h.find("A")->setPosition({0.1f, 0, 0});
    h.advance(0.1f);
    EXPECT_EQ(probe("A")->contacts, std::vector<std::string>{"B"});
}

TEST_F(WorldTest, TimeScaleSurvivesASceneLoad) {
    scene(R"({"name": "A"})");
    h.world->time().timeScale = 0.5f;
    h.loadSceneJson(R"({"objects": [{"name": "B"}]})");
    h.frames(1);
    EXPECT_NE(h.world->find("B"), nullptr);
    EXPECT_EQ(h.world->find("A"), nullptr);
    EXPECT_FLOAT_EQ(h.world->time().timeScale, 0.5f);
}

// One row: how long a frame is, how long a fixed step is, how fast game time runs, and how many
// whole steps fit in that many frames. At half speed, 60 frames of 1/60 s are 0.5 s of game time,
// or 50 steps of 0.01 s.
struct StepCase {
    float frameDt;
    float fixedDt;
    float timeScale;
    int frames;
    int expectedSteps;
};

// WorldTest is a plain fixture, so the parameter comes in through the separate interface class.
class FixedSteps : public WorldTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, CountPerFrames) {
    const StepCase& c = GetParam();
    scene(R"({"name": "A", "components": [{"type": "Probe"}]})");
    Probe* p = probe("A");
    // The frame run by scene() may have taken steps already, with other settings, and they must
    // not count.
    p->fixedSteps = 0;
    h.world->applicationPause(false);  // a resume starts with an empty accumulator
    h.dt = c.frameDt;
    h.world->time().fixedDeltaTime = c.fixedDt;
    h.world->time().timeScale = c.timeScale;
    // Cleared with the new step length already set, so every delta kept from here on belongs to
    // the row.
    p->fixedDeltas.clear();
    h.frames(c.frames);
    EXPECT_EQ(p->fixedSteps, c.expectedSteps);
    // Inside a fixed step the delta is the step, whatever the frame's; outside it, the frame's again.
    for (float d : p->fixedDeltas) EXPECT_EQ(d, c.fixedDt);
    // In the row with the long frame this is still the full 1 s: the limit of 1/3 s applies to the
    // fixed steps, not to the delta that update sees.
    EXPECT_FLOAT_EQ(p->updateDelta, c.frameDt * c.timeScale);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedSteps,
                         ::testing::Values(StepCase{1 / 60.0f, 0.02f, 1, 60, 50},   // 1 s: 50 steps
                                           StepCase{0.02f, 0.02f, 1, 10, 10},       // one per frame
                                           StepCase{0.05f, 0.01f, 1, 4, 20},        // five per frame
                                           StepCase{1 / 60.0f, 0.02f, 0, 60, 0},    // time stands
                                           StepCase{1 / 60.0f, 0.01f, 0.5f, 60, 50},  // slow motion
                                           StepCase{1.0f, 0.02f, 1, 1, 16}));       // a long frame is clamped to 1/3 s

TEST_F(WorldTest, TemplateCopiesResolveTheirOwnObjectsFirst) {
    // The template's root refers to "Child": its own child, not the scene's object of that name.
    scene(R"({"name": "Child"}, {"name": "Spawner", "components": [{"type": "Probe"}]})");
    // The lookup goes by name and the result is tested before use, so a missing template stops the
    // test here.
    engine::TemplateRef t{h.content->findTemplate("TestPair")};
    ASSERT_TRUE(t);
    GameObject* copy = h.world->instantiate(t, {1, 2, 3}, engine::Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), (engine::Vec3{1, 2, 3}));
    Probe* p = copy->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Both the scene and the copy have an object called "Child", so comparing pointers is the only
    // way to tell which one was taken.
    EXPECT_EQ(p->other.get(), copy->findChild("Child"));
    // No frame has run since instantiate, so the copy was woken inside that call.
    EXPECT_EQ(p->awakes, 1);
}

TEST(Random, RangesKeepTheirBounds) {
    // The fixed seed makes every run draw the same numbers, so the counts below cannot fail by
    // chance.
    engine::Random r(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        // The upper bound is left out for integers: only 10, 11 and 12 may come, which is also
        // what keeps the index into seen within its three places. For floats both ends are
        // allowed.
        int v = r.rangeInt(10, 13);
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 13);
        ++seen[v - 10];
        float f = r.rangeFloat(0, 3);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 3.0f);
    }
    // An even spread would be 1000 each, so 800 leaves room for chance and still catches a value
    // that is favoured or missing.
    for (int s : seen) EXPECT_GT(s, 800);
    // An empty range gives its lower bound.
    EXPECT_EQ(r.rangeInt(5, 5), 5);
}

TEST(MoveTowards, StepsArrivesAndBacksAway) {
    using engine::Vec2;
    EXPECT_EQ(engine::moveTowards({0, 0}, {10, 0}, 3), (Vec2{3, 0}));
    // The target is nearer than the step, so the result is the target itself and not a point
    // beyond it.
    EXPECT_EQ(engine::moveTowards({0, 0}, {1, 0}, 3), (Vec2{1, 0}));
    // A negative step leads away from the target, with no limit on how far.
    EXPECT_EQ(engine::moveTowards({0, 0}, {10, 0}, -2), (Vec2{-2, 0}));
    EXPECT_EQ(engine::moveTowards({4, 4}, {4, 4}, -2), (Vec2{4, 4}));  // no direction to back away along
}

}  // namespace
