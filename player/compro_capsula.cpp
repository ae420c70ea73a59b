#include "player/compro_capsula.hpp"

#include <array>

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"

namespace game {

using engine::FieldKind;

void comproCapsula::describe(engine::FieldVisitor& v) {
    v.field("cap1", cap1, FieldKind::Designer);
    v.field("cap2", cap2, FieldKind::Designer);
    v.field("cap3", cap3, FieldKind::Designer);
    v.field("cap4", cap4, FieldKind::Designer);
    v.field("cap5", cap5, FieldKind::Designer);
    v.field("spada", spada, FieldKind::Designer);
    v.field("sfera", sfera, FieldKind::Designer);
    v.operation("Comprobar", &comproCapsula::Comprobar);
}

// At creation, so that the first frame drawn already shows the chosen capsule.
void comproCapsula::awake() { Comprobar(); }

void comproCapsula::Comprobar() {
    const int32_t selected = store().getInt(keys::ShowCapsule);
    if (selected < 1 || selected > 7) return;
    const std::array<const engine::SpriteRef*, 7> pictures = {&cap1, &cap2, &cap3, &cap4, &cap5, &spada, &sfera};
    auto* sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (!sr) {
        engine::Log::warnOnce("comproCapsula.sprite", "comproCapsula: the capsule has no sprite renderer");
        return;
    }
    sr->sprite = *pictures[size_t(selected - 1)];
    // The pictures differ in shape (a pill, a sword, a sphere): each is drawn at its own size.
    sr->size = {};
}

}  // namespace game
