#pragma once
// The first-start set-up of the player data store: sound and music on, 350 coins, only capsule 1
// owned and selected. The menu runs it when it starts; a run that begins in a level runs it first.
namespace engine {
class Store;
}

namespace game {

// Runs the set-up unless it has run in the life of this store ("inicount" is 1); true when it ran.
bool runFirstStart(engine::Store& store);

}  // namespace game
