#pragma once
// The window's size and place between runs: `window.json` in the data folder.
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A rectangle in the desktop's coordinates: a window (the top-left corner of its frame, the size of
// what it shows), or a display's usable area.
struct WindowGeometry {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// The geometry saved in `path`; nullopt with `why` set when there is none or it is damaged.
std::optional<WindowGeometry> readWindowGeometry(const std::string& path, std::string& why);
// Writes through a temporary file renamed into place, so a failed write keeps the old file.
bool writeWindowGeometry(const std::string& path, const WindowGeometry& g, std::string& error);

// The saved geometry as it may be used on these displays: shrunk to fit the display it is on, and
// nullopt when it is absurd or too little of it (its title strip) would be on any display, as after
// a monitor was unplugged.
std::optional<WindowGeometry> fitWindowGeometry(const WindowGeometry& saved, const std::vector<WindowGeometry>& displays);

}  // namespace engine
