#pragma once
// Sound clips reach the sound device lazily: synthesised and handed over on their first play.
namespace engine {

class World;

// Makes sure the world's sound device holds the clip (a clip released from the content is handed
// over again on its next play).
void ensureClipRegistered(World& world, int clip);
// Hands a device that keeps its own copies every clip the content holds (after a scene's assets are
// preloaded), so that the content frees the samples now rather than at a first play.
void registerLoadedClips(World& world);

}  // namespace engine
