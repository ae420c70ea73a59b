// UI layout, which element takes a pointer, buttons and their bindings, sound sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/log.hpp"
#include "engine/src/render_system.hpp"
#include "support/harness.hpp"

namespace {

using engine::GameObject;
using engine::PointerEvent;
using engine::PointerPhase;
using engine::Vec2;

// Counts how often its operation runs.
class Counter final : public engine::Component {
    PYX_COMPONENT(Counter)
public:
    // The name given here is what the "op" of a binding in the scene text is matched with.
    void describe(engine::FieldVisitor& v) override { v.operation("Hit", &Counter::Hit); }
    void Hit() { ++hits; }
    int hits = 0;
};

// Builds each scene from a JSON string and sends pointer events through the world's input, so
// presses take the same path as in the running game.
class UiTest : public ::testing::Test {
protected:
    // Counter must be in the registry before a scene is loaded, because the scenes name it as a
    // component type.
    UiTest() : h(PYXALO_TEST_CONTENT, [](engine::ComponentRegistry& r) { r.add<Counter>(); }) {}
    // Takes the objects as comma-separated JSON without the surrounding list. One frame has run
    // when it returns, so the hooks of the first frame are already behind the test.
    void scene(const std::string& objects) {
        h.loadSceneJson(R"({"objects": [)" + objects + "]}");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
    }
    // Each event gets a frame of its own, so a test can look at the state between the down and the
    // up.
    void pointer(PointerPhase phase, Vec2 at, int64_t id = 0) {
        h.world->input().pointer(PointerEvent{id, at, phase});
        h.frames(1);
    }
    void tap(Vec2 at) {
        pointer(PointerPhase::Down, at);
        pointer(PointerPhase::Up, at);
    }
    // Asks which object would take a pointer at this point without sending an event; null means
    // that nothing would.
    GameObject* pick(Vec2 at) { return h.world->rendering().pick(*h.world, at); }
    int hits(const std::string& name) { return h.comp<Counter>(name)->hits; }
    test::Harness h;
};

TEST_F(UiTest, ChildRectsArePlacedFromTheParentsPivot) {
    scene(R"({"name": "Panel", "rect": [540, 960, 600, 400], "children": [
               {"name": "Mid", "rect": [100, 0, 50, 50]}]})");
    float x, y, w, hgt;
    h.comp<engine::RectTransform>("Panel")->canvasRect(x, y, w, hgt);
    // The panel's pivot is its centre, so the left edge is 540 - 600 / 2 = 240 and the top is 960
    // - 400 / 2 = 760.
    EXPECT_FLOAT_EQ(x, 240);
    EXPECT_FLOAT_EQ(y, 760);
    EXPECT_FLOAT_EQ(w, 600);
    EXPECT_FLOAT_EQ(hgt, 400);
    // A child's position is its pivot, measured from the parent's pivot (the panel's centre).
    Vec2 mid = h.comp<engine::RectTransform>("Mid")->canvasCenter();
    // 540 + 100 = 640 across; an offset of 0 leaves the height at the panel's 960.
    EXPECT_FLOAT_EQ(mid.x, 640);
    EXPECT_FLOAT_EQ(mid.y, 960);
}

TEST_F(UiTest, PivotAndScaleShapeTheRect) {
    scene(R"({"name": "Root", "rect": [100, 100, 10, 10], "scale": [2, 2], "children": [
               {"name": "Box", "rect": [50, 0, 100, 40]}]})");
    // No frame runs after this change: canvasRect works with the pivot as it is at the moment of
    // the call.
    h.comp<engine::RectTransform>("Box")->pivot = {0, 0};
    float x, y, w, hgt;
    h.comp<engine::RectTransform>("Box")->canvasRect(x, y, w, hgt);
    // The child's offset and size grow with the parent's scale; a pivot of (0, 0) is the top-left.
    EXPECT_FLOAT_EQ(x, 200);
    // The root's scale of 2 gives a left edge of 100 + 50 * 2 = 200 and a size of 200 by 80. With
    // the centred pivot the box would start at (100, 60) instead.
    EXPECT_FLOAT_EQ(y, 100);
    EXPECT_FLOAT_EQ(w, 200);
    EXPECT_FLOAT_EQ(hgt, 80);
}

TEST_F(UiTest, TheLaterSiblingIsOnTopAndInactiveElementsTakeNothing) {
    scene(R"({"name": "Target", "components": [{"type": "Counter"}]},
             {"name": "Under", "rect": [540, 960, 400, 200], "components": [{"type": "Image"},
                {"type": "Button", "onClick": [{"object": "Target", "component": "Counter", "op": "Hit"}]}]},
             {"name": "Over", "rect": [540, 960, 200, 200], "components": [{"type": "Image"},
                {"type": "Button"}]})");
    // Over spans 440 to 640 across and Under 340 to 740, so x = 540 lies in both and x = 400 only
    // in Under.
    EXPECT_EQ(pick({540, 960}), h.find("Over"));
    EXPECT_EQ(pick({400, 960}), h.find("Under"));
    EXPECT_EQ(pick({100, 100}), nullptr);

    // Switching an object off counts for the very next pick, with no frame in between.
    h.find("Over")->setActive(false);
    EXPECT_EQ(pick({540, 960}), h.find("Under"));
    // The tap must go the same way as the pick: the button below gets it and its binding raises
    // the count on Target.
    tap({540, 960});
    EXPECT_EQ(hits("Target"), 1);

    h.find("Under")->setActive(false);
    EXPECT_EQ(pick({540, 960}), nullptr);
}

TEST_F(UiTest, RaycastTargetsBlockOrPassAndChildrenReachTheirButton) {
    scene(R"({"name": "Target", "components": [{"type": "Counter"}]},
             {"name": "Btn", "rect": [540, 960, 400, 200], "components": [{"type": "Image"},
                {"type": "Button", "onClick": [{"object": "Target", "component": "Counter", "op": "Hit"}]}],
              "children": [{"name": "Label", "rect": [0, 0, 300, 100],
                            "components": [{"type": "Text", "text": "Go", "raycastTarget": true}]}]},
             {"name": "Glass", "rect": [540, 960, 1080, 100], "components": [{"type": "Image", "raycastTarget": false}]},
             {"name": "Blocker", "rect": [700, 960, 100, 100], "components": [{"type": "Image"}]})");
    // The label takes the hit through the glass on top of it, and its parent's button gets it.
    EXPECT_EQ(pick({540, 960}), h.find("Btn"));
    // This point lies below the label and the glass, which both end at y = 1010, so the button's
    // own image takes it.
    EXPECT_EQ(pick({360, 1040}), h.find("Btn"));
    // An image that is a raycast target but takes no events stops the pointer.
    EXPECT_EQ(pick({720, 960}), nullptr);
    // Blocker begins at x = 650 and the button reaches to 740, so the button does lie under this
    // point and still must not get the tap.
    tap({720, 960});
    EXPECT_EQ(hits("Target"), 0);
    tap({540, 960});
    EXPECT_EQ(hits("Target"), 1);
}

TEST_F(UiTest, ATapRunsTheBindingsOnlyWhenItEndsOnTheButton) {
    scene(R"({"name": "A", "components": [{"type": "Counter"}]},
             {"name": "B", "components": [{"type": "Counter"}]},
             {"name": "Btn", "rect": [540, 960, 400, 200], "components": [{"type": "Image"},
                {"type": "Button", "onClick": [{"object": "A", "component": "Counter", "op": "Hit"},
                                               {"object": "B", "component": "Counter", "op": "Hit"}]}]})");
    auto* button = h.comp<engine::Button>("Btn");
    // The down only arms the button; the bindings wait for the up.
    pointer(PointerPhase::Down, {540, 960});
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(hits("A"), 0);
    // The up need not be at the point of the down, only still on the button. Both bindings then
    // run.
    pointer(PointerPhase::Up, {550, 970});
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(hits("A"), 1);
    EXPECT_EQ(hits("B"), 1);

    // Sliding off before lifting cancels; the up still reaches the button that took the down.
    pointer(PointerPhase::Down, {540, 960});
    // The move and the up are far outside the button's rect, so this press ends without running
    // anything and the counts stay at 1.
    pointer(PointerPhase::Move, {100, 100});
    pointer(PointerPhase::Up, {100, 100});
    EXPECT_EQ(hits("A"), 1);

    // The flag only shuts out the pointer: the tap below leaves the counts alone, while the call
    // after it still gets through.
    button->interactable = false;
    tap({540, 960});
    EXPECT_EQ(hits("A"), 1);
    // Pressing from code runs the bindings regardless, as the operation does.
    EXPECT_TRUE(button->call("Press"));
    // One hit from the first tap and one from the call; the cancelled press and the tap on the
    // disabled button added none.
    EXPECT_EQ(hits("B"), 2);
}

TEST_F(UiTest, ABindingToAGoneObjectWarnsOnceAndTheRestStillRun) {
    scene(R"({"name": "Gone", "components": [{"type": "Counter"}]},
             {"name": "Stays", "components": [{"type": "Counter"}]},
             {"name": "Btn", "rect": [540, 960, 400, 200], "components": [{"type": "Image"},
                {"type": "Button", "onClick": [{"object": "Gone", "component": "Counter", "op": "Hit"},
                                               {"object": "Stays", "component": "Counter", "op": "Hit"}]}]})");
    // The object is removed when the frame ends, so a frame must pass before the binding has lost
    // its target.
    h.world->destroy(*h.find("Gone"));
    h.frames(1);
    // Taken after the removal, so that only messages from the two presses are counted.
    size_t before = h.logs.size();
    auto* button = h.comp<engine::Button>("Btn");
    button->press();
    button->press();
    EXPECT_EQ(hits("Stays"), 2);
    // The second press meets the same lost target and adds no second warning, while Stays was hit
    // both times.
    EXPECT_EQ(h.logs.size(), before + 1);
}

TEST_F(UiTest, FillAmountIsLimitedWhetherTheSceneOrTheCodeSetsIt) {
    scene(R"({"name": "Bar", "rect": [540, 960, 400, 40], "components": [{"type": "Image", "fillAmount": 1.5}]},
             {"name": "Half", "rect": [540, 960, 400, 40], "components": [{"type": "Image", "fillAmount": 0.25}]})");
    // The limits are 0 and 1: the scene's 1.5 becomes 1, 0.25 is kept, and the -2 set from code
    // below becomes 0.
    EXPECT_FLOAT_EQ(h.comp<engine::Image>("Bar")->fillAmount(), 1);
    EXPECT_FLOAT_EQ(h.comp<engine::Image>("Half")->fillAmount(), 0.25f);
    h.comp<engine::Image>("Half")->setFillAmount(-2);
    EXPECT_FLOAT_EQ(h.comp<engine::Image>("Half")->fillAmount(), 0);
}

// A sound device that keeps what it was asked.
class FakeAudio final : public engine::AudioDevice {
public:
    bool available() const override { return true; }
    // Every call is appended, so a clip handed over twice shows up twice. The samples are copied,
    // because the content may free its own afterwards.
    void registerClip(int id, const engine::Pcm& pcm) override {
        registered.push_back(id);
        handed[id] = pcm.samples;
    }
    // Tells the content whether the device has its own copy of the samples, which decides if the
    // content may give its own back.
    bool keepsSamples() const override { return keeps; }
    void releaseClip(int) override {}
    // The voice number is the index of the new entry: the first play returns 0, the second 1, even
    // if the first was stopped.
    int play(int clip, bool, float volume) override {
        lastVolume = volume;
        playing.push_back(clip);
        return int(playing.size()) - 1;
    }
    void stop(int voice) override {
        stopped.push_back(voice);
        // The entry is marked instead of erased, since erasing would shift the numbers of the
        // voices after it.
        playing[size_t(voice)] = -1;
    }
    // A voice here plays until it is stopped; it has no end of its own.
    bool isPlaying(int voice) const override { return playing[size_t(voice)] >= 0; }
    void setVolume(int, float) override {}
    std::vector<int> registered, playing, stopped;
    std::map<int, std::vector<int16_t>> handed;
    bool keeps = false;
    float lastVolume = 0;
};

TEST_F(UiTest, WithoutADeviceASoundLastsItsClipsLength) {
    scene(R"({"name": "Once", "components": [{"type": "AudioSource", "clip": "coin", "playOnAwake": true}]},
             {"name": "Loop", "components": [{"type": "AudioSource", "clip": "coin", "loop": true}]},
             {"name": "Empty", "components": [{"type": "AudioSource"}]})");
    auto* once = h.comp<engine::AudioSource>("Once");
    auto* loop = h.comp<engine::AudioSource>("Loop");
    EXPECT_TRUE(once->isPlaying());
    // Loop has no playOnAwake, so it stays silent until the operation is called.
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(loop->call("Play"));
    // Just past the clip's length: the single sound must be over by then, while the looping one
    // goes on until Stop.
    h.advance(float(h.content->clipSeconds(h.content->clipId("coin"))) + 0.05f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->call("Stop"));
    EXPECT_FALSE(loop->isPlaying());
    // A source without a clip accepts the call and simply does not count as playing.
    h.comp<engine::AudioSource>("Empty")->play();
    EXPECT_FALSE(h.comp<engine::AudioSource>("Empty")->isPlaying());
}

// A device with its own copy gets the scene's clips once they are preloaded, and the content gives
// its samples back; a clip played after it lost them is handed the same samples again.
TEST_F(UiTest, ADeviceWithItsOwnCopyLetsTheContentFreeTheSamples) {
    auto device = std::make_unique<FakeAudio>();
    // The services take over ownership below; this plain pointer stays usable as long as they hold
    // the device.
    FakeAudio* audio = device.get();
    audio->keeps = true;
    // The device must be in place before the scene is loaded, or the preloading would have nowhere
    // to send the clips.
    h.services.audio = std::move(device);
    scene(R"({"name": "S", "components": [{"type": "AudioSource", "clip": "shot"}]})");
    h.frames(1);
    const int shot = h.content->clipId("shot");
    // Nothing has been played yet, so this one registration comes from the preloading.
    ASSERT_EQ(std::count(audio->registered.begin(), audio->registered.end(), shot), 1);
    ASSERT_FALSE(audio->handed[shot].empty());
    // Capacity rather than size, because a vector that is merely cleared keeps its memory.
    EXPECT_EQ(h.content->clip(shot).pcm.samples.capacity(), 0u);
    // The length must outlive the samples, as it is still asked for once they are gone.
    EXPECT_GT(h.content->clipSeconds(shot), 0);
    // A copy, because the next registration overwrites the entry in the map.
    const std::vector<int16_t> first = audio->handed[shot];
    h.comp<engine::AudioSource>("S")->play();
    EXPECT_EQ(std::count(audio->registered.begin(), audio->registered.end(), shot), 1) << "held: not handed again";
    // After this the device can no longer count on the clip, so the next play has to register it a
    // second time, with equal samples.
    h.content->releaseClip(shot);
    h.comp<engine::AudioSource>("S")->play();
    EXPECT_EQ(std::count(audio->registered.begin(), audio->registered.end(), shot), 2);
    EXPECT_EQ(audio->handed[shot], first);
}

// Music still being made when its scene starts (on a very first start) counts as playing and
// reaches the device once made; music stopped meanwhile never starts.
TEST_F(UiTest, MusicStillBeingMadePlaysOnceMade) {
    auto device = std::make_unique<FakeAudio>();
    FakeAudio* audio = device.get();
    h.services.audio = std::move(device);
    // Set before the scene is loaded, as is the flag below, since loading is what sets off the
    // making of the music.
    h.content->setCacheDir(h.tempDir + "/cache");
    h.world->generateAssetsAhead = true;
    scene(R"({"name": "Music", "components": [{"type": "AudioSource", "clip": "music_menu1", "loop": true, "playOnAwake": true}]},
             {"name": "Hushed", "components": [{"type": "AudioSource", "clip": "music_menu2", "loop": true, "playOnAwake": true}]})");
    auto* music = h.comp<engine::AudioSource>("Music");
    auto* hushed = h.comp<engine::AudioSource>("Hushed");
    // Playing is what the source was asked to do, so this holds even before the device has been
    // given a voice.
    EXPECT_TRUE(music->isPlaying());
    hushed->stop();
    const int made = h.content->clipId("music_menu1"), quiet = h.content->clipId("music_menu2");
    // The making takes real time, not game time, so the loop sleeps and then runs a frame to let a
    // finished clip through. It ends as soon as the clip is played and gives up after 1000 rounds,
    // at least 5 s.
    for (int i = 0; i < 1000 && std::count(audio->playing.begin(), audio->playing.end(), made) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h.frames(1);
    }
    EXPECT_EQ(std::count(audio->playing.begin(), audio->playing.end(), made), 1);
    // The stop before the clip was made must have withdrawn the request; otherwise the clip would
    // show up here once ready.
    EXPECT_EQ(std::count(audio->playing.begin(), audio->playing.end(), quiet), 0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(hushed->isPlaying());
}

TEST_F(UiTest, ClipsReachTheDeviceOnceAndAReplayRestarts) {
    auto device = std::make_unique<FakeAudio>();
    FakeAudio* audio = device.get();
    h.services.audio = std::move(device);
    scene(R"({"name": "S", "components": [{"type": "AudioSource", "clip": "shot", "volume": 0.5}]})");
    auto* source = h.comp<engine::AudioSource>("S");
    // This device does not keep samples, so loading the scene hands it nothing and the first play
    // does.
    EXPECT_TRUE(audio->registered.empty());
    source->play();
    source->play();
    int shot = h.content->clipId("shot");
    EXPECT_EQ(audio->registered, std::vector<int>{shot});
    // The second play stops voice 0 and starts voice 1, without handing the clip over again.
    EXPECT_EQ(audio->stopped, std::vector<int>{0});
    EXPECT_FLOAT_EQ(audio->lastVolume, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // A clip the content let go of is handed over again.
    h.content->releaseClip(shot);
    // The third play registers the clip anew, stops voice 1 and starts voice 2.
    source->play();
    EXPECT_EQ(audio->registered, (std::vector<int>{shot, shot}));
    // Destroying the source's object must silence it: voice 2 joins the stopped ones once the
    // frame has ended.
    h.world->destroy(*h.find("S"));
    h.frames(1);
    EXPECT_EQ(audio->stopped, (std::vector<int>{0, 1, 2}));
}

}  // namespace
