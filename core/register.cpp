/*
 * Registers the core module's one component, the localised text setter TraductorMulty.
 */
#include "core/register.hpp"

#include "core/traductor_multy.hpp"

namespace game {

void registerCoreComponents(engine::ComponentRegistry& registry) { registry.add<TraductorMulty>(); }

}  // namespace game
