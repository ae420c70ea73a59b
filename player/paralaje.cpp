#include "player/paralaje.hpp"

#include <cmath>

#include "engine/game_object.hpp"

namespace game {

using engine::FieldKind;

void Paralaje::describe(engine::FieldVisitor& v) {
    v.field("camara", camara, FieldKind::Designer);
    v.field("factor", factor, FieldKind::Designer);
    v.field("ancho", ancho, FieldKind::Designer);
    v.field("origen", origen, FieldKind::Code);
}

void Paralaje::start() { origen = gameObject().position().x; }

void Paralaje::lateUpdate() {
    const engine::GameObject* cam = camara.get();
    if (!cam || ancho <= 0) return;
    const float cx = cam->position().x;
    float x = origen + cx * factor;
    // Whole repeats of the pattern bring it back within half a repeat of the view's centre.
    x -= ancho * std::round((x - cx) / ancho);
    engine::Vec3 p = gameObject().position();
    if (p.x != x) gameObject().setPosition({x, p.y, p.z});
}

}  // namespace game
