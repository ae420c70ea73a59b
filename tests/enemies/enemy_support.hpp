#pragma once
// The fixture content names a "Probe" component in one of its templates; the real one belongs to the
// engine tests, so a stand-in with the same fields lets the content load for the enemy tests.
#include <string>

#include "engine/component.hpp"
#include "engine/registry.hpp"

namespace enemytest {

class Probe final : public engine::Component {
    PYX_COMPONENT(Probe)
public:
    void describe(engine::FieldVisitor& v) override {
        v.field("label", label, engine::FieldKind::Designer);
        v.field("other", other, engine::FieldKind::Designer);
        v.field("spawn", spawn, engine::FieldKind::Designer);
    }
    std::string label;
    engine::ObjectRef other;
    engine::TemplateRef spawn;
};

inline void registerStandIns(engine::ComponentRegistry& r) { r.add<Probe>(); }

}  // namespace enemytest
