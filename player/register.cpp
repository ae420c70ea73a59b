#include "core/register.hpp"

namespace game {

void registerPlayerComponents(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
