#pragma once
// The capsule's weapon: fires pooled bullets at its interval while the match runs, collects
// pick-ups by tag and runs the power states (shield, maximum power, bomb, mana power).

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/ring_queue.hpp"

namespace game {

class timeBala final : public engine::Component {
    PYX_COMPONENT(timeBala)
public:
    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    void possibleTexts(const engine::TextSink& sink) const override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;

    void ShotCura();
    // Takes the bullet idle longest out of the pool and launches it; null when the pool is empty.
    engine::GameObject* GenerarBalaPool(engine::Vec2 p, engine::Quat r);
    void ReturnObjToPool(engine::GameObject& go);
    void OffMaxPower();
    void offManaPower();
    void OffPower();
    void OffEscudo();
    void GenerarBoomba();
    void ManaPower();

    // The capsule table: restore interval and the OffPower interval, by capsule 1 to 7.
    static float restoreInterval(int capsule);
    static float offPowerInterval(int capsule);

    float timeToShot = 2;
    float shotBetw = 1;
    engine::ObjectRef balaIniPoint;
    engine::TemplateRef boomba;
    engine::TemplateRef balaCap1, balaCap2, balaCap3, balaCap4, balaCap5, spada, sfera;
    engine::TemplateRef shoterBala;
    engine::ComponentRef<engine::Animator> moveHand;
    engine::ComponentRef<engine::AudioSource> ouput;
    engine::ClipRef capsuleGo;
    int32_t selectedCap = 0;
    int32_t monedas = 0;
    engine::ComponentRef<engine::Text> monedastxt;
    engine::ComponentRef<engine::AudioSource> ouputMoney;
    engine::ClipRef GetMoneySound;
    engine::ObjectRef escudo;
    int32_t pooSize = 0;
    engine::RingQueue<engine::ObjectRef> objPool;
    engine::ClipRef metraSound;
    engine::ComponentRef<engine::AudioSource> AudioSource;
    engine::ClipRef atomicSound;
};

}  // namespace game
