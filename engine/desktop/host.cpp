#include "engine/host.hpp"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "data_dir.hpp"
#include "desktop_device.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "font_metrics.hpp"
#include "icu_locale.hpp"
#include "notification_list.hpp"
#include "png_file.hpp"
#include "player_services.hpp"
#include "sdl_audio.hpp"
#include "sdl_window.hpp"
#include "system_clock.hpp"
#include "vsync_watch.hpp"
#include "window_state.hpp"

namespace engine {

namespace {

constexpr const char* kWindowFile = "window.json";

class DesktopHost final : public WindowHost {
public:
    DesktopHost(std::unique_ptr<SdlWindow> window, std::string geometryFile)
        : m_window(std::move(window)), m_geometryFile(std::move(geometryFile)) {}
    // The next run opens where this one was left.
    ~DesktopHost() override {
        const WindowGeometry g = m_window->windowedGeometry();
        std::string error;
        if (g.w > 0 && g.h > 0 && !writeWindowGeometry(m_geometryFile, g, error)) Log::warn(error);
    }

    // Returns false when the loop should end. A Quit event returns at once, so later events of the
    // same batch are not handled.
    bool pump(World& world) override {
        for (AppEvent e : m_window->pumpEvents(world.input())) {
            switch (e) {
            case AppEvent::Pause: world.applicationPause(true); break;
            case AppEvent::Resume: world.applicationPause(false); break;
            case AppEvent::Quit: return false;
            case AppEvent::None: break;
            }
        }
        if (world.device().quitRequested()) {
            // Leaving through the game's own control is a pause first, as on a phone.
            world.applicationPause(true);
            return false;
        }
        if (m_window->takeRedrawRequest()) world.requestRedraw();
        // While paused, waiting for events keeps the loop from spinning.
        if (m_window->paused()) m_window->waitForEvents(100);
        return true;
    }

    void pace(bool presented) override {
        using clock = std::chrono::steady_clock;
        if (presented && m_vsync.waits()) {
            if (!m_vsync.presented(clock::now())) return;
            Log::info("presenting does not wait for the display: frames are capped at 60 a second");
        }
        // Without vsync, cap at 60 frames a second.
        auto next = m_last + std::chrono::microseconds(16667);
        auto now = clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        m_last = std::max(next, now);
    }

    bool paused() const override { return m_window->paused(); }

private:
    std::unique_ptr<SdlWindow> m_window;
    VsyncWatch m_vsync{m_window->vsync()};
    std::string m_geometryFile;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace

void openPlayerServices(Services& out, const AppIdentity& app, const std::string& cliDataDir, std::unique_ptr<Locale> locale) {
    out.dataDir = resolveDataDir(app.name, cliDataDir);
    out.store = openStore(out.dataDir);
    out.locale = std::move(locale);
    out.writePng = writePng;
    // Loading parses, generates and frees a great deal in small pieces that malloc keeps.
    out.trimMemory = [] { malloc_trim(0); };
}

std::unique_ptr<WindowHost> createDesktop(Services& out, const HostOptions& options, std::string& error) {
    // Pictures, scaled copies and their scratch buffers come and go in blocks of hundreds of
    // kilobytes. glibc raises its mapping threshold to the largest block freed, after which such
    // blocks land in the heap and leave holes it cannot give back (6 MB of a match's 44). A fixed
    // threshold keeps them mapped, returned as soon as they are freed; steady frames allocate
    // nothing, so the mappings cost nothing in play.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // ICU opens on another thread while the window does, and writes the date the daily bonus asks for.
    auto locale = std::make_unique<IcuLocale>(options.lang, true);
    WindowOptions wo;
    wo.mode = options.fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed;
    parseRendererChoice(options.renderer, wo.renderer);
    wo.title = options.app.title;
    const std::string geometryFile = resolveDataDir(options.app.name, options.dataDir) + "/" + kWindowFile;
    std::string why;
    wo.geometry = readWindowGeometry(geometryFile, why);
    // A first run has no file; only a damaged one is worth a line.
    if (!wo.geometry && std::filesystem::exists(geometryFile)) Log::info(why + ": the window opens centred");
    auto window = SdlWindow::create(wo, error);
    if (!window) return nullptr;
    openPlayerServices(out, options.app, options.dataDir, std::move(locale));
    out.clock = std::make_unique<SystemClock>();
    out.device = std::make_unique<DesktopDevice>(out.dataDir, *out.clock, options.app.name);
    out.audio = openAudio();
    out.renderer = window->takeRenderer();
    return std::make_unique<DesktopHost>(std::move(window), geometryFile);
}

std::string dataFolder(const AppIdentity& app, const std::string& cliDataDir) {
    return resolveDataDir(app.name, cliDataDir);
}

bool writePng(const RgbImage& image, const std::string& path, std::string& error) {
    return savePng(image, path, error);
}

bool writePngWithAlpha(const Bitmap& image, const std::string& path, std::string& error) {
    return savePng(image, path, error);
}

std::vector<Notification> pendingNotificationsIn(const std::string& dataDir) {
    SystemClock clock;
    NotificationList list(dataDir, clock);
    return list.pending();
}

std::unique_ptr<TextMetrics> createTextMetrics() { return std::make_unique<FontMetrics>(); }

void setFontFolder(const std::string& dir) { FontMetrics::setCutFaceFolder(dir); }

}  // namespace engine
