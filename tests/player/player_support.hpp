#pragma once
// Shared pieces of the player tests: a sound device that records what was played, a component
// that records its contacts, and a harness over the fixture content.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/registry.hpp"
#include "support/harness.hpp"

namespace playertest {

// Every play request, by clip id, in order.
class RecordingAudio final : public engine::AudioDevice {
public:
    std::vector<int> plays;
    bool available() const override { return true; }
    void registerClip(int, const engine::Pcm&) override {}
    void releaseClip(int) override {}
    int play(int clip, bool, float) override {
        plays.push_back(clip);
        return int(plays.size());
    }
    void stop(int) override {}
    bool isPlaying(int) const override { return true; }
    void setVolume(int, float) override {}
};

// Records the tags of the objects that touch it.
class ContactProbe final : public engine::Component {
    PYX_COMPONENT(ContactProbe)
public:
    void onTriggerEnter(engine::GameObject& other) override { tags.push_back(other.tag()); }
    std::vector<std::string> tags;
};

inline void registerTestComponents(engine::ComponentRegistry& r) {
    r.add<ContactProbe>();
}

// A harness over the fixture content with a recording sound device.
class PlayerHarness {
public:
    PlayerHarness() : h(PYXALO_TEST_FIXTURES "/content", registerTestComponents) {
        auto a = std::make_unique<RecordingAudio>();
        audio = a.get();
        h.services.audio = std::move(a);
    }
    // Loads the scene and runs its first frame.
    void scene(const std::string& objects) {
        h.loadSceneJson(R"({"objects": [)" + objects + "]}");
        h.frames(1);
    }
    int plays(const std::string& clip) const {
        int id = h.content->clipId(clip);
        int n = 0;
        for (int c : audio->plays) n += c == id;
        return n;
    }
    int vibrations(int ms) const {
        int n = 0;
        for (const auto& r : h.device->requests()) n += r.contains("vibrate") && r["vibrate"] == ms;
        return n;
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        h.world->forEachObject([&](engine::GameObject& o) { n += o.name() == name; });
        return n;
    }
    std::vector<engine::GameObject*> named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        h.world->forEachObject([&](engine::GameObject& o) {
            if (o.name() == name) out.push_back(&o);
        });
        return out;
    }
    test::Harness h;
    RecordingAudio* audio = nullptr;
};

// A level's capsule: the weapon on "Player" with its muzzle, shield, hand animator, sound sources
// and coin text, and the match manager on "Manager control".
struct WeaponSetup {
    int pooSize = 3;
    float shotBetw = 1;
    std::string muzzle = "[0, 1, 0]";
    std::string muzzleRotation = "[0, 0, 0]";
    // Templates of capsules 1 to 7 (balaCap1..5, spada, sfera); an empty name leaves the row unset.
    std::vector<std::string> bullets = {"PlayerTestBullet", "PlayerTestBullet", "PlayerTestBullet", "PlayerTestBullet",
                                        "PlayerTestBullet", "PlayerTestSpada", "PlayerTestSfera"};
    std::string extraObjects;  // more scene objects, with a leading comma
};

inline std::string weaponScene(const WeaponSetup& s) {
    static const char* capFields[] = {"balaCap1", "balaCap2", "balaCap3", "balaCap4", "balaCap5", "spada", "sfera"};
    std::string caps;
    for (size_t i = 0; i < 7; ++i)
        caps += std::string(", \"") + capFields[i] + "\": " + (s.bullets[i].empty() ? "null" : "\"" + s.bullets[i] + "\"");
    return R"({"name": "Manager control", "components": [{"type": "GameManager"}]},
      {"name": "Coins", "rect": [0, 0, 200, 80], "components": [{"type": "Text", "text": "0"}]},
      {"name": "Player", "tag": "player", "components": [
        {"type": "timeBala", "shotBetw": )" + std::to_string(s.shotBetw) + R"(, "balaIniPoint": "Muzzle",
         "boomba": "PlayerTestBomb")" + caps + R"(, "moveHand": "Hand", "ouput": "ShotSound", "capsuleGo": "shot",
         "monedastxt": "Coins", "ouputMoney": "MoneySound", "GetMoneySound": "coin", "escudo": "Shield",
         "pooSize": )" + std::to_string(s.pooSize) + R"(, "metraSound": "maxpower", "AudioSource": "PowerSound",
         "atomicSound": "atomic_pickup"},
        {"type": "Rigidbody2D", "bodyType": "kinematic"}, {"type": "CircleCollider2D", "radius": 0.5}],
       "children": [
        {"name": "Muzzle", "position": )" + s.muzzle + R"(, "rotation": )" + s.muzzleRotation + R"(},
        {"name": "Shield", "tag": "Escudo"},
        {"name": "Hand", "components": [{"type": "Animator", "states":
          {"Standar Ani Players": {"length": 1, "tracks": [{"property": "position", "keys": [[0, 0, 0], [1, 10, 0]]}]}}}]},
        {"name": "ShotSound", "components": [{"type": "AudioSource"}]},
        {"name": "MoneySound", "components": [{"type": "AudioSource", "clip": "click"}]},
        {"name": "PowerSound", "components": [{"type": "AudioSource"}]}]})" + s.extraObjects;
}

}  // namespace playertest
