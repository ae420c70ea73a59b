/*
 * Adds the player side's component types to the registry the caller passes in. Types that work
 * together at run time are registered side by side here, as with ManaBar, which powers timeBala,
 * and EfectoMuerte, which asks the camera's Temblor for a shake.
 */
#include "core/register.hpp"

#include "player/compro_capsula.hpp"
#include "player/efecto_muerte.hpp"
#include "player/indicador_borde.hpp"
#include "player/mana_bar.hpp"
#include "player/movement.hpp"
#include "player/paralaje.hpp"
#include "player/projectiles.hpp"
#include "player/temblor.hpp"
#include "player/time_bala.hpp"

namespace game {

void registerPlayerComponents(engine::ComponentRegistry& registry) {
    registry.add<timeBala>();
    registry.add<ManaBar>();
    registry.add<bala>();
    registry.add<boom>();
    registry.add<delayDestroy>();
    registry.add<GiroAura>();
    registry.add<Player3DExample>();
    registry.add<TouchPosition>();
    registry.add<FalowPlayer>();
    registry.add<comproCapsula>();
    registry.add<Temblor>();
    registry.add<EfectoMuerte>();
    registry.add<Paralaje>();
    registry.add<IndicadorBorde>();
}

}  // namespace game
