#include "clip_cache.hpp"

#include <vector>

#include "engine/audio.hpp"
#include "engine/world.hpp"

namespace engine {

void ensureClipRegistered(World& world, int clip) {
    if (clip < 0 || clip >= world.content().clipCount()) return;
    std::vector<bool>& held = world.audio().clipsHeld;
    if (held.size() < size_t(world.content().clipCount())) held.resize(size_t(world.content().clipCount()), false);
    // A clip the content let go of left the device with it (unused assets unloaded).
    if (held[size_t(clip)] && world.content().clipLoaded(clip)) return;
    world.audio().registerClip(clip, world.content().clipSamples(clip));
    held[size_t(clip)] = true;
    // A device with its own copy (converted to its rate) makes the content's a second one.
    if (world.audio().keepsSamples()) world.content().dropClipSamples(clip);
}

void registerLoadedClips(World& world) {
    if (!world.audio().keepsSamples()) return;  // then they wait for their first play
    for (int id = 0; id < world.content().clipCount(); ++id)
        if (world.content().clipLoaded(id)) ensureClipRegistered(world, id);
}

}  // namespace engine
