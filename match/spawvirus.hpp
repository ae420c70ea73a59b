#pragma once
// Keeps a running match supplied with viruses: once a second and after every kill.
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class Spawvirus final : public engine::Component {
    PYX_COMPONENT(Spawvirus)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;

    void GenerarVirus();
    void SpanwVirus();

    std::vector<engine::ObjectRef> posicionVirus;
    std::vector<engine::TemplateRef> virus;
    int32_t numVirus = 0;
    engine::ComponentRef<engine::AudioSource> AudioSource;
    engine::ClipRef AudioClip;

private:
    bool m_shortfallLogged = false;
};

}  // namespace game
