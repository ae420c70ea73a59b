#pragma once
// The headless platform: the services of a run without a window, the same for the program (the
// scenario runner, the bot, --headless), the tests, the benchmarks and the fuzzers. The player data
// store and ICU as on the desktop, a clock that moves only with the frames, a device that writes
// down each request, no sound, and drawing into memory.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/host.hpp"
#include "engine/locale.hpp"
#include "engine/platform.hpp"

namespace engine {

class RecordingDevice;
class SettableClock;

struct HeadlessOptions {
    AppIdentity app;      // names the data folder when `dataDir` is empty
    std::string dataDir;  // from --data-dir (the data folder rule fills the rest)
    std::string lang;     // overrides the device language
    // A fresh store and reminder list in memory, nothing read from or written to the data folder's
    // store (tests, fuzzers, the layout check); files the game writes still go to `dataDir`.
    bool inMemory = false;
    // Draws into a 540x960 picture in memory (screenshots); without it there is no renderer.
    bool offscreenRenderer = true;
    // Where the clock starts, its fields read as UTC; else the real local time.
    std::optional<LocalDateTime> clockStart;
    // Each device request, as JSON, when it is made.
    std::function<void(const nlohmann::json&)> onDeviceRequest;
};

// The services whose concrete type a headless run drives or reads back.
struct HeadlessServices {
    SettableClock* clock = nullptr;
    RecordingDevice* device = nullptr;
};

HeadlessServices createHeadless(Services& out, const HeadlessOptions& options);
// Advances a headless settable clock (no-op for other clocks).
void advanceClock(Clock& clock, double seconds);

}  // namespace engine
