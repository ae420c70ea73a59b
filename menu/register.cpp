#include "core/register.hpp"

namespace game {

void registerMenuComponents(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
