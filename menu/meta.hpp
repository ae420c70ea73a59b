/*
 * Declares four components that do not call one another. The engine starts them and tells the
 * reminder about pauses, and their remaining actions are operations published by name in
 * describe(). Most plain fields hold values that start() reads or computes, so they mean little
 * before it has run.
 */
#pragma once
// The achievements screen, the daily bonus, score sharing and the return reminder.
#include <string>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class logro final : public engine::Component {
    PYX_COMPONENT(logro)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void possibleTexts(const engine::TextSink& sink) const override;
    void TituloSHow();
    // One off and one on picture for crowns and for trophies, shared by the five achievements.
    engine::SpriteRef crowoff, crowOn, trofeOff, trofeOn;
    engine::ComponentRef<engine::Text> tituloAsesinoConteni;
    engine::ComponentRef<engine::Text> tituloAsesino;
    engine::ComponentRef<engine::Text> tituloEncabezado;
    int32_t enemyDeath = 0;
    // Read from its own key in the store, not counted from the achievement flags.
    int32_t logrosNum = 0;
};

class diaBonifi final : public engine::Component {
    PYX_COMPONENT(diaBonifi)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void possibleTexts(const engine::TextSink& sink) const override;
    void SetRewardDay();
    void RecivirRecompensa();
    void DestruirPanel();
    // Passed to invoke() as text, so it must match an operation name published in describe().
    std::string MethodName = "SetRewardDay";
    std::string NowTime;
    std::string Oldtiempo;
    engine::ObjectRef DayRewars;
    engine::ComponentRef<engine::Text> setCoindTxt;

private:
    bool m_claimed = false;  // one claim per offer
};

class compartirPunto final : public engine::Component {
    PYX_COMPONENT(compartirPunto)
public:
    void describe(engine::FieldVisitor& v) override;
    void takeScreenShotAndShare();
    void ShareScreenshot();
};

class NofiManager final : public engine::Component {
    PYX_COMPONENT(NofiManager)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void onApplicationPause(bool paused) override;
    // Hours between a pause and the reminder; start() replaces the 0.
    int32_t Showtime = 0;
    // Shared by every instance; the most recent set-up decides.
    static std::string Titulo;
    static std::string Contenido;
};

}  // namespace game
