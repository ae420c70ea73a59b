#pragma once
// Marks the selected capsule's card in the shop's grid, so that the selection reads at a glance
// and not only from the large picture.
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class MarcaCapsula final : public engine::Component {
    PYX_COMPONENT(MarcaCapsula)
public:
    void describe(engine::FieldVisitor& v) override;
    // Shows the mark of the capsule stored in "ShowCapsule" and hides the others; a stored value
    // outside 1 to 7 hides them all.
    void Marcar();
    std::vector<engine::ObjectRef> marcas;  // one mark per capsule, in shop order
};

}  // namespace game
