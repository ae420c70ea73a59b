#pragma once
// A headless world for tests: real content, in-memory store, settable clock, recorded devices,
// fixed frame delta.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace test {

// The device requests a test can look at.
class FakeDevice final : public engine::Device {
public:
    std::vector<nlohmann::json> requests;
    std::vector<engine::Notification> pending;
    bool quitFlag = false;
    bool editor = false;
    void vibrate(int ms) override { requests.push_back({{"vibrate", ms}}); }
    void share(const engine::ShareRequest& r) override {
        requests.push_back({{"share", {{"file", r.filePath}, {"subject", r.subject}, {"text", r.text}}}});
    }
    void cancelAllNotifications() override {
        pending.clear();
        requests.push_back({{"cancelAllNotifications", true}});
    }
    void scheduleNotification(const engine::Notification& n) override {
        pending.push_back(n);
        requests.push_back({{"scheduleNotification", {{"delaySeconds", n.delaySeconds}, {"title", n.title}, {"message", n.message}}}});
    }
    std::vector<engine::Notification> pendingNotifications() const override { return pending; }
    void openUrl(const std::string& url) override { requests.push_back({{"openUrl", url}}); }
    void quit() override {
        quitFlag = true;
        requests.push_back({{"quit", true}});
    }
    bool quitRequested() const override { return quitFlag; }
    bool isEditor() const override { return editor; }
};

class FakeLocale final : public engine::Locale {
public:
    std::string code = "en_US";
    std::string localeCode() const override { return code; }
    void setLocaleCode(std::string_view c) override { code = std::string(c); }
    // English names only; the real ICU formatting is tested on its own.
    std::string dateText(const engine::LocalDateTime& t) const override;
};

class FakeClock final : public engine::Clock {
public:
    engine::LocalDateTime at{2024, 6, 3, 12, 0, 0};
    engine::LocalDateTime now() const override { return at; }
    int64_t epochSeconds() const override;
    void set(const engine::LocalDateTime& when) override { at = when; }
};

class Harness {
public:
    using Extra = std::function<void(engine::ComponentRegistry&)>;
    // `extra` registers test-only components before the content is read.
    explicit Harness(const std::string& contentDir = PYXALO_TEST_CONTENT, Extra extra = {});
    ~Harness();

    // Loads a scene given as JSON text (written to a temporary file); runs no frame.
    void loadSceneJson(const std::string& sceneJson);
    void loadScene(int index);
    // Runs frames of the fixed delta.
    void frames(int n);
    // Runs frames until `seconds` of real time have passed.
    void advance(float seconds);

    engine::GameObject* find(const std::string& name) const { return world->findAny(name); }
    template <class T>
    T* comp(const std::string& name) const {
        engine::GameObject* o = find(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    bool logged(const std::string& line) const;
    int logCount(const std::string& line) const;

    float dt = 1.0f / 60.0f;
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    std::unique_ptr<engine::Content> content;
    engine::Services services;
    engine::MemoryStore* store = nullptr;
    FakeDevice* device = nullptr;
    FakeLocale* locale = nullptr;
    FakeClock* clock = nullptr;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> logs;
    std::string tempDir;

private:
    engine::Log::Sink m_oldSink;
};

}  // namespace test
