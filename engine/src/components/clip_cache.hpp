#pragma once
// Sound clips reach the sound device lazily: synthesised and handed over on their first play.
namespace engine {

class World;

// Makes sure the world's sound device holds the clip.
void ensureClipRegistered(World& world, int clip);
// The device should drop the clip; the next play hands it over again. (A clip released from the
// content is handed over again on its next play in any case.)
void forgetClip(World& world, int clip);

}  // namespace engine
