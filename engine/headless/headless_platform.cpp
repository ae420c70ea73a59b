#include "engine/headless.hpp"

#include <memory>

#include "engine/audio.hpp"
#include "engine/host.hpp"
#include "engine/settable_clock.hpp"
#include "engine/store.hpp"
#include "icu_locale.hpp"
#include "offscreen_renderer.hpp"
#include "player_services.hpp"
#include "recording_device.hpp"

namespace engine {

HeadlessServices createHeadless(Services& out, const HeadlessOptions& options) {
    if (options.inMemory) {
        out.dataDir = options.dataDir;
        out.store = std::make_unique<MemoryStore>();
        out.locale = std::make_unique<IcuLocale>(options.lang);
        out.writePng = writePng;
    } else {
        openPlayerServices(out, options.app, options.dataDir, std::make_unique<IcuLocale>(options.lang));
    }
    HeadlessServices made;
    auto clock = options.clockStart ? std::make_unique<SettableClock>(*options.clockStart) : std::make_unique<SettableClock>();
    made.clock = clock.get();
    out.clock = std::move(clock);
    // Comes after the branch above and the clock's move because it reads out.dataDir and refers to
    // the clock out now owns. An empty folder name keeps reminders in memory.
    auto device = std::make_unique<RecordingDevice>(options.inMemory ? std::string() : out.dataDir, *out.clock);
    if (options.onDeviceRequest) device->setListener(options.onDeviceRequest);
    made.device = device.get();
    out.device = std::move(device);
    out.audio = std::make_unique<NullAudio>();
    // Headless worlds draw only the frames a capture waits for, so the renderer costs nothing else.
    out.renderer.reset();
    if (options.offscreenRenderer) out.renderer = createOffscreenRenderer(540, 960);
    return made;
}

void advanceClock(Clock& clock, double seconds) {
    // Any other kind of clock is left as it is.
    if (auto* c = dynamic_cast<SettableClock*>(&clock)) c->advance(seconds);
}

}  // namespace engine
