/*
 * Declares the sprite renderer's fields to a visitor, which may check, write or print them; all
 * are designer values.
 */
#include "engine/components.hpp"

namespace engine {

void SpriteRenderer::describe(FieldVisitor& v) {
    v.field("sprite", sprite, FieldKind::Designer);
    v.field("color", color, FieldKind::Designer);
    v.field("order", order, FieldKind::Designer);
    v.field("flipX", flipX, FieldKind::Designer);
    v.field("flipY", flipY, FieldKind::Designer);
    v.field("size", size, FieldKind::Designer);
}

}  // namespace engine
