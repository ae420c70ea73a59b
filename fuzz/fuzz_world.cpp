#include "fuzz_world.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/register.hpp"
#include "engine/log.hpp"

#ifndef PYXALO_CONTENT_DIR
#define PYXALO_CONTENT_DIR "content"
#endif

namespace fuzz {

namespace {

class QuietDevice final : public engine::Device {
public:
    void vibrate(int) override {}
    void share(const engine::ShareRequest&) override {}
    void cancelAllNotifications() override {}
    void scheduleNotification(const engine::Notification&) override {}
    std::vector<engine::Notification> pendingNotifications() const override { return {}; }
    void openUrl(const std::string&) override {}
    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }

private:
    bool m_quit = false;
};

class FixedLocale final : public engine::Locale {
public:
    std::string localeCode() const override { return m_code; }
    void setLocaleCode(std::string_view code) override { m_code = std::string(code); }
    std::string dateText(const engine::LocalDateTime& t) const override {
        return "Monday:June:" + std::to_string(t.year);
    }

private:
    std::string m_code = "en_US";
};

class FixedClock final : public engine::Clock {
public:
    engine::LocalDateTime now() const override { return m_at; }
    int64_t epochSeconds() const override { return 1717416000; }
    void set(const engine::LocalDateTime& when) override { m_at = when; }

private:
    engine::LocalDateTime m_at{2024, 6, 3, 12, 0, 0};
};

}  // namespace

FuzzWorld& FuzzWorld::instance() {
    static FuzzWorld w;
    return w;
}

FuzzWorld::FuzzWorld() {
    // Inputs make the loader and the game complain on every run; nobody reads it.
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    app::registerAllComponents(m_registry);
    app::registerAllShapes(m_shapes);
    const char* env = std::getenv("PYXALO_CONTENT_DIR");
    std::string dir = env ? env : PYXALO_CONTENT_DIR;
    std::string error;
    m_content = engine::Content::load(dir, m_registry, m_shapes, error);
    if (!m_content) {
        std::fprintf(stderr, "fuzz: the content folder %s does not load: %s\n", dir.c_str(), error.c_str());
        std::abort();
    }
    m_tempDir = (std::filesystem::temp_directory_path() / ("pyxalo-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(m_tempDir);
}

FuzzWorld::~FuzzWorld() {
    std::error_code ec;
    std::filesystem::remove_all(m_tempDir, ec);
}

void FuzzWorld::freshServices(engine::Services& out) const {
    out.store = std::make_unique<engine::MemoryStore>();
    out.locale = std::make_unique<FixedLocale>();
    out.clock = std::make_unique<FixedClock>();
    out.device = std::make_unique<QuietDevice>();
    out.audio = std::make_unique<engine::NullAudio>();
    out.renderer.reset();
    out.dataDir = m_tempDir;
    out.writePng = [](const engine::RgbImage&, const std::string&, std::string& error) {
        error = "no pictures while fuzzing";
        return false;
    };
    engine::Log::resetOnce();
}

}  // namespace fuzz
