#include "clip_cache.hpp"

#include <vector>

#include "engine/audio.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// Which clips the current device holds. A new device (another world, a test) starts empty.
struct Registered {
    const AudioDevice* device = nullptr;
    std::vector<bool> ids;
};

Registered& registered(AudioDevice& device) {
    static Registered r;
    if (r.device != &device) {
        r.device = &device;
        r.ids.clear();
    }
    return r;
}
}  // namespace

void ensureClipRegistered(World& world, int clip) {
    if (clip < 0 || clip >= world.content().clipCount()) return;
    Registered& r = registered(world.audio());
    if (r.ids.size() < size_t(world.content().clipCount())) r.ids.resize(size_t(world.content().clipCount()), false);
    // A clip the content let go of left the device with it (unused assets unloaded).
    if (r.ids[size_t(clip)] && world.content().clipLoaded(clip)) return;
    world.audio().registerClip(clip, world.content().clip(clip).pcm);
    r.ids[size_t(clip)] = true;
}

}  // namespace engine
