#include "desktop_device.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "program_path.hpp"

extern char** environ;

namespace engine {

DesktopDevice::DesktopDevice(std::string dataDir, const Clock& clock, std::string appName)
    : m_notifications(std::move(dataDir), clock), m_timerPrefix(std::move(appName) + "-reminder-") {}

// The controller is closed while its subsystem is still up. SDL itself is shut down only if this
// object started that subsystem and no other one is running, so a window or audio device still in
// use keeps SDL alive.
DesktopDevice::~DesktopDevice() {
    if (m_controller) SDL_GameControllerClose(m_controller);
    if (m_controllerInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_controllerInit && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    reapChildren();
}

void DesktopDevice::reapChildren() {
    std::erase_if(m_children, [this](pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) return false;
        std::erase(m_stops, pid);
        return true;
    });
}

// A stop matches every reminder timer by name, the new one too if it ran after the new one was
// started, so scheduling first waits for the stops still running. They take a moment over the
// service manager's bus; one that hangs is given up on rather than the game.
bool DesktopDevice::waitForStops() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_stops.empty()) {
        reapChildren();
        if (m_stops.empty()) break;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs a helper program from its argument vector, never through a shell, with its output thrown
// away; it is reaped later, so the game never waits on it. Its process id, 0 when it did not start.
pid_t DesktopDevice::spawn(const std::vector<std::string>& argv) {
    reapChildren();
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return 0;
    m_children.push_back(pid);
    return pid;
}

// Returns an attached controller, or null if there is none. A failed subsystem start leaves
// m_controllerInit false, so the next call tries again, and an unplugged controller is closed
// before another is searched for.
_SDL_GameController* DesktopDevice::controller() {
    if (!m_controllerInit) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        m_controllerInit = true;
    }
    if (m_controller && SDL_GameControllerGetAttached(m_controller)) return m_controller;
    if (m_controller) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !m_controller; ++i)
        if (SDL_IsGameController(i)) m_controller = SDL_GameControllerOpen(i);
    return m_controller;
}

void DesktopDevice::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    SDL_GameController* gc = controller();
    if (!gc || SDL_GameControllerRumble(gc, 0xFFFF, 0xFFFF, Uint32(milliseconds)) != 0)
        Log::warnOnce("no-vibrator", "no vibrator: no game controller that can rumble");
}

void DesktopDevice::share(const ShareRequest& request) {
    // A subject "Hi" with text "Score 5" becomes two lines; without a subject the text stands
    // alone.
    const std::string clip = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
    if (!clip.empty() && SDL_SetClipboardText(clip.c_str()) != 0)
        Log::warnOnce("no-clipboard", fmt::format("no clipboard: {}", SDL_GetError()));
    if (request.filePath.empty()) return;
    if (!onPath("xdg-open") || !spawn({"xdg-open", request.filePath}))
        Log::warnOnce("no-viewer", fmt::format("no picture viewer (xdg-open): the picture stays at {}", request.filePath));
}

// A user service manager runs reminders even after the game has quit, the way a phone does.
bool DesktopDevice::userTimers() {
    // The probe runs once and its answer is kept, so a service manager that appears later is not
    // noticed until the next start.
    if (m_userTimers >= 0) return m_userTimers == 1;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    const bool manager = runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec);
    const bool tools = onPath("systemd-run") && onPath("systemctl") && onPath("notify-send");
    m_userTimers = manager && tools ? 1 : 0;
    if (!m_userTimers)
        Log::info("no desktop notification service: reminders are kept in the data folder only");
    return m_userTimers == 1;
}

void DesktopDevice::cancelAllNotifications() {
    m_notifications.cancelAll();
    if (!userTimers()) return;
    if (const pid_t pid = spawn({"systemctl", "--user", "stop", m_timerPrefix + "*.timer"})) m_stops.push_back(pid);
}

void DesktopDevice::scheduleNotification(const Notification& n) {
    const Notification stored = m_notifications.schedule(n);
    if (!userTimers()) return;
    if (!waitForStops()) {
        Log::warnOnce("reminder-stop", "the old reminder timers do not stop: the reminder stays in the data folder only");
        return;
    }
    const long long secs = std::max(1LL, (long long)std::llround(std::max(0.0, n.delaySeconds)));
    // The process id keeps names apart from the timers of an earlier run that are still waiting.
    const std::string unit = fmt::format("{}{}-{}", m_timerPrefix, ::getpid(), ++m_reminderCount);
    // "--" keeps a title or message that starts with "-" from being read as an option.
    const bool ok = spawn({"systemd-run", "--user", "--quiet", fmt::format("--unit={}", unit),
                           fmt::format("--on-active={}s", secs), "--timer-property=AccuracySec=1s", "notify-send",
                           "--icon=dialog-information", "--", stored.title, stored.message}) != 0;
    if (!ok) Log::warnOnce("reminder-timer", "cannot start a reminder timer: the reminder stays in the data folder only");
}

std::vector<Notification> DesktopDevice::pendingNotifications() const { return m_notifications.pending(); }

void DesktopDevice::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::warn(fmt::format("cannot open {}: {}", url, SDL_GetError()));
}

}  // namespace engine
