#pragma once
// The mana bar: fills by a tenth per king-virus kill; when full it gives three weapons the mana
// power, sounds, and drains.
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "player/time_bala.hpp"

namespace game {

class ManaBar final : public engine::Component {
    PYX_COMPONENT(ManaBar)
public:
    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    void update() override;
    void UpManaPower();

    int32_t reductVelo = 1;
    float amountBar = 0;
    engine::ComponentRef<engine::Image> barImage;
    bool siwch = false;
    engine::ComponentRef<timeBala> player1, player2, player3;
    engine::ComponentRef<engine::AudioSource> AudioSource;
    engine::ClipRef AudioClip;
};

}  // namespace game
