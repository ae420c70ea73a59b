/*
 * Keeps one shake at a time and writes its fading offset to the camera's shake value, apart from
 * the object's position.
 */
#include "player/temblor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/time.hpp"

namespace game {

using engine::FieldKind;

void Temblor::describe(engine::FieldVisitor& v) {
    v.field("amplitud", amplitud, FieldKind::Code);
    v.field("duracion", duracion, FieldKind::Code);
    v.field("restante", restante, FieldKind::Code);
}

void Temblor::sacudir(float amplitude, float seconds) {
    if (seconds <= 0) return;
    // A shake of 0.4 halfway through its time now measures 0.2: a new one of 0.1 is ignored, one
    // of 0.3 replaces it.
    const float now = restante > 0 && duracion > 0 ? amplitud * restante / duracion : 0;
    if (amplitude < now) return;
    amplitud = amplitude;
    duracion = restante = seconds;
}

void Temblor::lateUpdate() {
    auto* cam = gameObject().getComponent<engine::Camera>();
    if (!cam) return;
    if (restante <= 0) {
        // Clears the offset at rest, so the view cannot stay displaced.
        cam->shake = {};
        return;
    }
    // Stopping at zero keeps the strength below from turning negative.
    restante = std::max(0.0f, restante - time().unscaledDeltaTime);
    // A fixed pattern of two unrelated frequencies, not the game's random numbers: a shake must not
    // change the match that follows.
    const float k = amplitud * restante / duracion;
    const float t = restante * 60;
    cam->shake = {k * std::sin(t * 1.9f), k * std::cos(t * 2.7f)};
}

// Searched by name on each call; the caller has to test for null.
Temblor* temblorDeCamara(engine::Component& asker) {
    engine::GameObject* cam = asker.find("Main Camera");
    return cam ? cam->getComponent<Temblor>() : nullptr;
}

}  // namespace game
