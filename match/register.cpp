#include "core/register.hpp"

namespace game {

void registerMatchComponents(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
