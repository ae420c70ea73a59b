#pragma once
// Components that act on the global time scale or on the player's attention: slow motion, the
// pause switch, the pause panel and the touch hint.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

// The toggle several controls share: exactly 0 becomes 1, anything else becomes 0.
void toggleTimeScale();

class slowMotion final : public engine::Component {
    PYX_COMPONENT(slowMotion)
public:
    void describe(engine::FieldVisitor& v) override;
    void update() override;
    void DoSlowMotion();
    float SlowMotionFact = 0.5f;
    float SlowLenght = 2;
};

class pausaSistem final : public engine::Component {
    PYX_COMPONENT(pausaSistem)
public:
    void describe(engine::FieldVisitor& v) override;
    void Pause();
};

class controlAni final : public engine::Component {
    PYX_COMPONENT(controlAni)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void AbrirPanel();
    void CerrarPanel();
    void DelayPause();
    void DelayPanel();
    engine::ComponentRef<engine::Animator> pausaAni;
    engine::ObjectRef panelPausa;

private:
    // AbrirPanel's DelayPause has not run yet: time has not been stopped by the panel.
    bool m_pauseDue = false;
};

class touchTuto final : public engine::Component {
    PYX_COMPONENT(touchTuto)
public:
    void describe(engine::FieldVisitor& v) override;
    void update() override;
    void Animar();
    engine::ComponentRef<engine::Animation> TouchControl;
};

}  // namespace game
