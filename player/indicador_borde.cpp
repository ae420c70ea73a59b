/*
 * Rebuilds the edge markers from nothing on each late update: it collects the viruses outside the
 * camera's rectangle, keeps the nearest when there are too many, hands out markers from the front
 * of m_marcas and clears the alpha of the rest. No marker belongs to a virus from one frame to the
 * next, so nothing has to be undone when a virus goes. The child sprites are gathered once, in
 * start.
 */
#include "player/indicador_borde.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/vocabulary.hpp"
#include "enemies/efecto_virus.hpp"
#include "enemies/enemy.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"

namespace game {

using engine::FieldKind;

void IndicadorBorde::describe(engine::FieldVisitor& v) {
    v.field("camara", camara, FieldKind::Designer);
    v.field("margen", margen, FieldKind::Designer);
    v.field("mostrados", mostrados, FieldKind::Code);
}

// Raw pointers to the child sprites are kept, so the markers must live as long as this component
// runs.
void IndicadorBorde::start() {
    m_marcas.clear();
    for (engine::GameObject* child : gameObject().children()) {
        if (auto* sr = child->getComponent<engine::SpriteRenderer>()) {
            sr->color.a = 0;
            m_marcas.push_back(sr);
        }
    }
    // Room for a crowded screen up front: a steady frame must not allocate.
    m_found.reserve(256);
    m_fuera.reserve(256);
}

void IndicadorBorde::lateUpdate() {
    mostrados = 0;
    const engine::GameObject* camObj = camara.get();
    const auto* cam = camObj ? camObj->getComponent<engine::Camera>() : nullptr;
    if (cam && cam->orthographicSize > 0 && !m_marcas.empty()) {
        const engine::Vec3 c = camObj->position();
        const float hh = cam->orthographicSize;
        // The width comes from the reference format, not from the device's screen.
        const float hw = hh * engine::kReferenceWidth / engine::kReferenceHeight;
        // The clamp keeps a margin wider than the view from sending markers to the opposite side.
        const float ix = std::max(0.0f, hw - margen), iy = std::max(0.0f, hh - margen);

        m_fuera.clear();
        world().findAllWithTag(tags::virus, m_found);
        for (engine::GameObject* o : m_found) {
            if (const Enemy* e = o->getComponent<Enemy>(); !e || e->swich) continue;
            const engine::Vec3 p = o->position();
            const float dx = p.x - c.x, dy = p.y - c.y;
            // Only the virus's centre counts, and one exactly on the edge is still in view.
            if (std::abs(dx) <= hw && std::abs(dy) <= hh) continue;
            m_fuera.push_back({o, dx, dy, dx * dx + dy * dy});
        }
        // Sorting is needed only when markers run short; otherwise the order of m_fuera does not
        // matter.
        if (m_fuera.size() > m_marcas.size()) {
            std::partial_sort(m_fuera.begin(), m_fuera.begin() + static_cast<std::ptrdiff_t>(m_marcas.size()),
                              m_fuera.end(), [](const Fuera& a, const Fuera& b) { return a.distancia2 < b.distancia2; });
            m_fuera.resize(m_marcas.size());
        }
        for (const Fuera& f : m_fuera) {
            // The smaller ratio is the edge the line meets first. With ix 4, iy 8, dx 8 and dy 4
            // the ratios are 0.5 and 2, so the marker sits at (4, 2) from the centre.
            const float dx = f.dx, dy = f.dy;
            // The virus is outside the view, so at least one of dx, dy is non-zero.
            const float t = std::min(dx != 0 ? ix / std::abs(dx) : INFINITY, dy != 0 ? iy / std::abs(dy) : INFINITY);
            // The resize above keeps this index within m_marcas.
            engine::SpriteRenderer* sr = m_marcas[static_cast<size_t>(mostrados++)];
            const float deg = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
            sr->gameObject().setPositionAndRotation({c.x + dx * t, c.y + dy * t, sr->gameObject().position().z},
                                                    engine::Quat::euler(0, 0, deg));
            engine::Color tint{1, 1, 1, 1};
            if (const auto* ev = f.virus->getComponent<EfectoVirus>()) tint = ev->tinte;
            tint.a = 1;
            sr->color = tint;
        }
    }
    // With no usable camera mostrados is still 0, so this fades out every marker.
    for (size_t i = static_cast<size_t>(mostrados); i < m_marcas.size(); ++i) m_marcas[i]->color.a = 0;
}

}  // namespace game
