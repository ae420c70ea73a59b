/*
 * Adds the engine's component types to the registry it is given.
 */
#include "engine/components.hpp"
#include "engine/physics.hpp"
#include "engine/registry.hpp"

namespace engine {

// A new engine component needs its line here; otherwise create() returns null for its name unless
// other code registers it.
void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<SpriteRenderer>();
    registry.add<RectTransform>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<CallOnStart>();
    registry.add<AudioSource>();
    registry.add<Animation>();
    registry.add<Animator>();
    registry.add<ParticleSystem>();
    registry.add<Joystick>();
    registry.add<Rigidbody2D>();
    registry.add<CircleCollider2D>();
    registry.add<BoxCollider2D>();
}

}  // namespace engine
