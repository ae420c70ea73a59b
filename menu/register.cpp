/*
 * Adds the menu side's component types, the level's music among them, to the registry the caller
 * passes in; the function keeps no state of its own.
 */
#include "core/register.hpp"

#include "menu/characters.hpp"
#include "menu/marca_capsula.hpp"
#include "menu/menu.hpp"
#include "menu/meta.hpp"
#include "menu/musi_efect.hpp"

namespace game {

void registerMenuComponents(engine::ComponentRegistry& registry) {
    registry.add<Menu>();
    registry.add<selectPlayer>();
    registry.add<comproPlayer>();
    registry.add<logro>();
    registry.add<diaBonifi>();
    registry.add<compartirPunto>();
    registry.add<NofiManager>();
    registry.add<MusiEfect>();
    registry.add<MarcaCapsula>();
}

}  // namespace game
