#pragma once
// Sound clips reach the sound device lazily: synthesised and handed over on their first play.
namespace engine {

class World;

// Makes sure the world's sound device holds the clip.
void ensureClipRegistered(World& world, int clip);
// The clip was released (unused assets unloaded): the device drops it, and the next play hands it
// over again.
void forgetClip(World& world, int clip);

}  // namespace engine
