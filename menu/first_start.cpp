#include "menu/first_start.hpp"

#include "engine/store.hpp"

namespace game {

namespace {
constexpr int kFirstStartCoins = 350;
}

bool runFirstStart(engine::Store& s) {
    if (s.getInt("inicount") != 0) return false;
    // The order matters: "inicount" goes last, so a set-up cut short runs again in full.
    s.setInt("StadoSonido", 1);
    s.setInt("StadoMusic", 1);
    s.setInt("monedas", kFirstStartCoins);
    s.setInt("capsula2", 0);
    s.setInt("capsula3", 0);
    s.setInt("capsula4", 0);
    s.setInt("capsula5", 0);
    s.setInt("espada", 0);
    s.setInt("esfera", 0);
    s.setInt("ShowCapsule", 1);
    s.setInt("inicount", 1);
    return true;
}

}  // namespace game
