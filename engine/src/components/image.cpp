#include <algorithm>

#include "engine/components.hpp"

namespace engine {

void Image::describe(FieldVisitor& v) {
    v.field("sprite", sprite, FieldKind::Designer);
    v.field("color", color, FieldKind::Designer);
    v.field("raycastTarget", raycastTarget, FieldKind::Designer);
    v.field("preserveAspect", preserveAspect, FieldKind::Designer);
    // Through a copy, so that a scene's value is limited the same way as the code's.
    float fill = m_fill;
    v.field("fillAmount", fill, FieldKind::Designer);
    if (fill != m_fill) setFillAmount(fill);
}

void Image::setFillAmount(float f) {
    // NaN fails both comparisons and ends up empty rather than poisoning the draw.
    m_fill = f >= 1 ? 1.0f : (f > 0 ? f : 0.0f);
}

}  // namespace engine
