#pragma once
// Markers at the edge of the view for viruses outside it: the camera follows the capsule, so a virus
// can leave the view and come back low from a side, out of the gun's reach. Each marker sits where the
// line from the view's centre to its virus crosses the edge (less `margen`), points at the virus and
// takes its colour; it goes as soon as the virus is in view or dies. The markers are the object's
// children, made with the level; an unused one is faded out rather than hidden, since showing an
// object again in play would allocate. When more viruses are out of view than there are markers, the
// nearest ones get them.
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class IndicadorBorde final : public engine::Component {
    PYX_COMPONENT(IndicadorBorde)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;
    engine::ObjectRef camara;
    float margen = 0.45f;  // world units between a marker's centre and the view's edge
    int32_t mostrados = 0;  // markers shown this frame

private:
    struct Fuera {
        engine::GameObject* virus;
        float dx, dy;  // from the view's centre
        float distancia2;
    };
    std::vector<engine::SpriteRenderer*> m_marcas;
    std::vector<engine::GameObject*> m_found;
    std::vector<Fuera> m_fuera;
};

}  // namespace game
