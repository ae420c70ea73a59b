#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"

namespace engine {

namespace {
// Reference pixels per world unit: the view's height (twice the orthographic size) fills the canvas.
float pixelsPerUnit(float orthographicSize) {
    return orthographicSize > 0 ? kReferenceHeight / (2 * orthographicSize) : 1.0f;
}
}  // namespace

void Camera::describe(FieldVisitor& v) {
    v.field("orthographicSize", orthographicSize, FieldKind::Designer);
    v.field("background", background, FieldKind::Designer);
    v.field("shake", shake, FieldKind::Code);
}

Vec2 Camera::worldToCanvas(Vec3 p) const {
    Vec3 c = gameObject().position();
    float k = pixelsPerUnit(orthographicSize);
    // World y grows upwards, the canvas's downwards.
    return {kReferenceWidth / 2 + (p.x - c.x) * k, kReferenceHeight / 2 - (p.y - c.y) * k};
}

}  // namespace engine
