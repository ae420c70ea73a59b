/*
 * Declares the text element's fields to a visitor, which may check, write or print them; all are
 * designer values, set from scenes and templates.
 */
#include "engine/components.hpp"

namespace engine {

void Text::describe(FieldVisitor& v) {
    v.field("text", text, FieldKind::Designer);
    v.field("fontSize", fontSize, FieldKind::Designer);
    v.field("color", color, FieldKind::Designer);
    v.field("align", align, FieldKind::Designer);
    v.field("outline", outline, FieldKind::Designer);
    v.field("outlineColor", outlineColor, FieldKind::Designer);
    v.field("raycastTarget", raycastTarget, FieldKind::Designer);
}

}  // namespace engine
