/*
 * Adds seven component types from the enemies headers to the registry it is given; a new type
 * needs its own line.
 */
#include "core/register.hpp"

#include "enemies/efecto_virus.hpp"
#include "enemies/enemy.hpp"
#include "enemies/wanderers.hpp"

namespace game {

void registerEnemyComponents(engine::ComponentRegistry& registry) {
    registry.add<Enemy>();
    registry.add<powerUp>();
    registry.add<Vacteria>();
    registry.add<Acaro>();
    registry.add<balaEnemy>();
    registry.add<SmartEnemy>();
    registry.add<EfectoVirus>();
}

}  // namespace game
