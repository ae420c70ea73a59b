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
    world.audio().registerClip(clip, world.content().clipSamples(clip));
    r.ids[size_t(clip)] = true;
    // A device with its own copy (converted to its rate) makes the content's a second one.
    if (world.audio().keepsSamples()) world.content().dropClipSamples(clip);
}

void registerLoadedClips(World& world) {
    if (!world.audio().keepsSamples()) return;  // then they wait for their first play
    for (int id = 0; id < world.content().clipCount(); ++id)
        if (world.content().clipLoaded(id)) ensureClipRegistered(world, id);
}

}  // namespace engine
