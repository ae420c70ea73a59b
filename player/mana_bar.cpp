#include "player/mana_bar.hpp"

#include <cmath>
#include <string>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "player/time_bala.hpp"

namespace game {

void ManaBar::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("reductVelo", reductVelo, FieldKind::Designer);
    v.field("amountBar", amountBar, FieldKind::Code);
    v.field("barImage", barImage, FieldKind::Code);
    v.field("siwch", siwch, FieldKind::Code);
    v.field("player1", player1, FieldKind::Designer);
    v.field("player2", player2, FieldKind::Designer);
    v.field("player3", player3, FieldKind::Designer);
    v.field("AudioSource", AudioSource, FieldKind::Code);
    v.field("AudioClip", AudioClip, FieldKind::Designer);
    v.operation("UpManaPower", &ManaBar::UpManaPower);
}

void ManaBar::awake() {
    if (engine::GameObject* bar = gameObject().findChild("bar")) barImage.id = bar->id();
    AudioSource.id = gameObject().id();
    if (engine::AudioSource* s = AudioSource.get()) s->setClip(AudioClip);
    if (engine::Image* image = barImage.get()) image->setFillAmount(0);
    else engine::Log::warnOnce("ManaBar:bar", "ManaBar on \"" + gameObject().name() + "\": no child \"bar\" with an Image");
}

void ManaBar::UpManaPower() {
    engine::Image* image = barImage.get();
    if (!image) return;
    // The fill is kept in single precision on purpose: ten steps of 0.1 land a hair above 1,
    // which the image stores as 1, so the tenth step is the one that fills the bar.
    amountBar = std::trunc(image->fillAmount());
    if (siwch) return;
    image->setFillAmount(image->fillAmount() + 0.1f);
    amountBar = std::trunc(image->fillAmount());
    if (amountBar == 1) {
        for (const engine::ComponentRef<timeBala>* ref : {&player1, &player2, &player3}) {
            if (timeBala* weapon = ref->get()) weapon->ManaPower();
            else engine::Log::warnOnce("ManaBar:player", "ManaBar: a weapon (player1/2/3) is not set");
        }
        // The full-bar sound ignores the sound setting.
        if (engine::AudioSource* s = AudioSource.get()) s->play();
        else engine::Log::warnOnce("ManaBar:audio", "ManaBar: no AudioSource on the bar object");
        siwch = true;
    }
    engine::Log::game("image amount = " + std::to_string(int(amountBar)));
}

void ManaBar::update() {
    if (!siwch) return;
    // amountBar is only sampled by UpManaPower: the drain goes on below 1 until a step sees it.
    if (amountBar > 0) {
        if (engine::Image* image = barImage.get())
            image->setFillAmount(image->fillAmount() - 0.1f * time().deltaTime * float(reductVelo));
    } else {
        siwch = false;
    }
}

}  // namespace game
