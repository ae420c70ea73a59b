/*
 * Shows the mark of the selected capsule and hides the others, each time Marcar is called.
 */
#include "menu/marca_capsula.hpp"

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"

namespace game {

void MarcaCapsula::describe(engine::FieldVisitor& v) {
    v.field("marcas", marcas, engine::FieldKind::Designer);
    v.operation("Marcar", &MarcaCapsula::Marcar);
}

void MarcaCapsula::Marcar() {
    const int32_t selected = store().getInt(keys::ShowCapsule);
    for (size_t i = 0; i < marcas.size(); ++i) {
        // Capsules count from 1 and the list from 0: a stored 2 shows marcas[1], and a number
        // without an entry hides them all.
        if (engine::GameObject* mark = marcas[i].get()) mark->setActive(int32_t(i) + 1 == selected);
        else engine::Log::warnOnce("MarcaCapsula.marcas", "MarcaCapsula: a capsule's mark is not set");
    }
}

}  // namespace game
