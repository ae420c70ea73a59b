#pragma once
// Sound clips reach the sound device lazily: synthesised and handed over on their first play.
namespace engine {

class World;

// Makes sure the world's sound device holds the clip (a clip released from the content is handed
// over again on its next play).
void ensureClipRegistered(World& world, int clip);

}  // namespace engine
