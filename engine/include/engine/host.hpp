#pragma once
// The desktop platform: its services and the window that drives the loop (engine/headless.hpp has
// the same services without a window).
#include <memory>
#include <string>
#include <vector>

#include "engine/platform.hpp"

namespace engine {

class World;

// Who the application is, where the desktop files or shows it. Both are required.
struct AppIdentity {
    // Lower case, e.g. "game": the data folder ($GAME_DATA_DIR, $XDG_DATA_HOME/game,
    // ~/.local/share/game), its lock ("game.lock") and the reminder timers ("game-reminder-...").
    std::string name;
    std::string title;  // the window's title
};

struct HostOptions {
    AppIdentity app;
    std::string dataDir;       // from --data-dir (the data folder rule fills the rest)
    std::string lang;          // --lang overrides the device language
    std::string renderer = "auto";
    bool fullscreen = false;
};

// A window on the desktop: pumps events into the world and paces frames to the display.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Feeds input; returns false once the application should quit. Pauses and resumes reach the world.
    virtual bool pump(World& world) = 0;
    // Waits as the display requires after a frame (vsync or a frame cap; a frame that presented
    // nothing is capped too, since no vsync waits for it).
    virtual void pace(bool presented) = 0;
    virtual bool paused() const = 0;
};

// One running game per data folder: an advisory lock on "<app>.lock" there (AppIdentity::name), held
// while this object lives. The operating system drops it with the process however that ends, so a crash never leaves
// the folder locked. Whatever may write the folder takes it before the store opens; readers need not.
class DataFolderLock {
public:
    DataFolderLock(const std::string& dataDir, const std::string& appName);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another running copy holds the folder. A folder that cannot be locked at all (it cannot be
    // written, or knows no locks) is not busy: nothing can be saved there anyway.
    bool busy() const { return m_busy; }
    // The process id of the copy that holds it, 0 when unknown.
    long holder() const { return m_holder; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_busy = false;
    long m_holder = 0;
};

// Desktop services and window; null with `error` set when no window can open.
std::unique_ptr<WindowHost> createDesktop(Services& out, const HostOptions& options, std::string& error);
// The data folder: --data-dir, then the folder the application's name gives (AppIdentity::name).
std::string dataFolder(const AppIdentity& app, const std::string& cliDataDir);
// Writes a 24-bit RGB image as PNG (temporary file, then renamed).
bool writePng(const RgbImage& image, const std::string& path, std::string& error);
// The same for a picture with transparency (straight alpha).
bool writePngWithAlpha(const Bitmap& image, const std::string& path, std::string& error);
// The reminders pending in a data folder.
std::vector<Notification> pendingNotificationsIn(const std::string& dataDir);
// The text font's measurements and line breaks, as the desktop and headless renderers use them.
std::unique_ptr<TextMetrics> createTextMetrics();
// The folder of the cut text faces (Latin, Greek, Cyrillic), for every renderer made after: texts
// in those scripts are set in them for a tenth of the whole faces' memory.
void setFontFolder(const std::string& dir);

}  // namespace engine
