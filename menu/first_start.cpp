#include "menu/first_start.hpp"

#include "core/vocabulary.hpp"
#include "engine/store.hpp"

namespace game {

namespace {
constexpr int kFirstStartCoins = 350;
}

bool runFirstStart(engine::Store& s) {
    if (s.getInt(keys::inicount) != 0) return false;
    // The order matters: "inicount" goes last, so a set-up cut short runs again in full.
    s.setInt(keys::StadoSonido, 1);
    s.setInt(keys::StadoMusic, 1);
    s.setInt(keys::monedas, kFirstStartCoins);
    s.setInt(keys::capsula2, 0);
    s.setInt(keys::capsula3, 0);
    s.setInt(keys::capsula4, 0);
    s.setInt(keys::capsula5, 0);
    s.setInt(keys::espada, 0);
    s.setInt(keys::esfera, 0);
    s.setInt(keys::ShowCapsule, 1);
    s.setInt(keys::inicount, 1);
    return true;
}

}  // namespace game
