/*
 * Adds the match's component types to the registry it is given, one add call for each type.
 */
#include "core/register.hpp"

#include "match/game_manager.hpp"
#include "match/spawvirus.hpp"
#include "match/time_effects.hpp"

namespace game {

void registerMatchComponents(engine::ComponentRegistry& registry) {
    registry.add<GameManager>();
    registry.add<Spawvirus>();
    registry.add<slowMotion>();
    registry.add<pausaSistem>();
    registry.add<controlAni>();
    registry.add<touchTuto>();
}

}  // namespace game
