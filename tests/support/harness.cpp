#include "support/harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/register.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"

namespace test {

std::string FakeLocale::dateText(const engine::LocalDateTime& t) const {
    static const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* months[] = {"January", "February", "March", "April", "May", "June",
                                   "July", "August", "September", "October", "November", "December"};
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = 12;
    timegm(&tm);
    return std::string(days[tm.tm_wday]) + ":" + months[t.month - 1] + ":" + std::to_string(t.year) +
           (code.rfind("en", 0) == 0 ? "" : "@" + code);
}

int64_t FakeClock::epochSeconds() const {
    std::tm tm{};
    tm.tm_year = at.year - 1900;
    tm.tm_mon = at.month - 1;
    tm.tm_mday = at.day;
    tm.tm_hour = at.hour;
    tm.tm_min = at.minute;
    tm.tm_sec = at.second;
    return int64_t(timegm(&tm));
}

Harness::Harness(const std::string& contentDir, Extra extra) {
    app::registerAllComponents(registry);
    app::registerAllShapes(shapes);
    if (extra) extra(registry);
    std::string error;
    content = engine::Content::load(contentDir, registry, shapes, error);
    if (!content) ADD_FAILURE() << "content: " << error;
    auto s = std::make_unique<engine::MemoryStore>();
    store = s.get();
    services.store = std::move(s);
    auto d = std::make_unique<FakeDevice>();
    device = d.get();
    services.device = std::move(d);
    auto l = std::make_unique<FakeLocale>();
    locale = l.get();
    services.locale = std::move(l);
    auto c = std::make_unique<FakeClock>();
    clock = c.get();
    services.clock = std::move(c);
    services.audio = std::make_unique<engine::NullAudio>();
    static int counter = 0;
    tempDir = (std::filesystem::temp_directory_path() /
               ("pyxalo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    std::filesystem::create_directories(tempDir);
    services.dataDir = tempDir;
    services.writePng = engine::writePng;
    m_oldSink = engine::Log::setSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });
    engine::Log::resetOnce();
    if (content) world = std::make_unique<engine::World>(services, *content, 1);
}

Harness::~Harness() {
    world.reset();
    engine::Log::setSink(std::move(m_oldSink));
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
}

void Harness::loadSceneJson(const std::string& sceneJson) {
    static int n = 0;
    std::string path = tempDir + "/scene" + std::to_string(n++) + ".json";
    std::ofstream(path) << sceneJson;
    world->loadSceneFile(path);
}

void Harness::loadScene(int index) { world->loadScene(index); }

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) world->stepFrame(dt);
}

void Harness::advance(float seconds) {
    int n = int(seconds / dt + 0.5f);
    frames(n);
}

bool Harness::logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
}

int Harness::logCount(const std::string& line) const {
    return int(std::count(logs.begin(), logs.end(), line));
}

}  // namespace test
