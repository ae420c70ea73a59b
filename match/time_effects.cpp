#include "match/time_effects.hpp"

#include <algorithm>

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"

namespace game {

void toggleTimeScale() {
    engine::World* w = engine::World::current();
    if (!w) return;
    float& scale = w->time().timeScale;
    scale = scale == 0 ? 1.0f : 0.0f;
}

// --- slowMotion ---

void slowMotion::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("SlowMotionFact", SlowMotionFact, FieldKind::Designer);
    v.field("SlowLenght", SlowLenght, FieldKind::Designer);
    v.operation("DoSlowMotion", &slowMotion::DoSlowMotion);
}

// The climb back runs in real time, whoever lowered the scale (a bomb, or a slow motion left over
// from the scene before). Exactly 0 is a pause, which only a toggle lifts.
void slowMotion::update() {
    float& scale = world().time().timeScale;
    if (scale == 0) return;
    scale = std::clamp(scale + (1 / SlowLenght) * time().unscaledDeltaTime, 0.0f, 1.0f);
}

void slowMotion::DoSlowMotion() {
    engine::Time& t = world().time();
    t.timeScale = SlowMotionFact;
    // Nothing puts the step back: physics keeps the finer step for the rest of the run.
    t.fixedDeltaTime = t.timeScale * 0.02f;
}

// --- pausaSistem ---

void pausaSistem::describe(engine::FieldVisitor& v) { v.operation("Pause", &pausaSistem::Pause); }

void pausaSistem::Pause() { toggleTimeScale(); }

// --- controlAni ---

void controlAni::describe(engine::FieldVisitor& v) {
    using engine::FieldKind;
    v.field("pausaAni", pausaAni, FieldKind::Designer);
    v.field("panelPausa", panelPausa, FieldKind::Designer);
    v.operation("AbrirPanel", &controlAni::AbrirPanel);
    v.operation("CerrarPanel", &controlAni::CerrarPanel);
    v.operation("DelayPause", &controlAni::DelayPause);
    v.operation("DelayPanel", &controlAni::DelayPanel);
}

namespace {

void showPanel(const engine::ObjectRef& panel, bool shown) {
    if (engine::GameObject* o = panel.get())
        o->setActive(shown);
    else
        engine::Log::warnOnce("controlAni.panelPausa", "controlAni: panelPausa is not set");
}

}  // namespace

void controlAni::start() { showPanel(panelPausa, false); }

// The panel shows at once; time stops half a second later so that its opening animation can play.
// A hide still pending from a quick close before must not take the panel away again.
void controlAni::AbrirPanel() {
    cancelInvoke();
    showPanel(panelPausa, true);
    invoke("DelayPause", 0.5f);
    m_pauseDue = true;
}

// Time runs again first, so that the half second before the panel goes runs at normal speed. A close
// within the opening half second cancels the pause still due, and time, never stopped, keeps running.
void controlAni::CerrarPanel() {
    const bool pauseDue = m_pauseDue;
    cancelInvoke();
    m_pauseDue = false;
    if (!pauseDue || world().time().timeScale == 0) toggleTimeScale();
    if (engine::Animator* an = pausaAni.get())
        an->play("PanelPausaSale");
    else
        engine::Log::warnOnce("controlAni.pausaAni", "controlAni: pausaAni is not set");
    invoke("DelayPanel", 0.5f);
}

void controlAni::DelayPause() {
    m_pauseDue = false;
    toggleTimeScale();
}

void controlAni::DelayPanel() { showPanel(panelPausa, false); }

// --- touchTuto ---

void touchTuto::describe(engine::FieldVisitor& v) {
    v.field("TouchControl", TouchControl, engine::FieldKind::Designer);
    v.operation("Animar", &touchTuto::Animar);
}

// At most one hint schedule: it exists only while the match runs and nobody touches the screen.
void touchTuto::update() {
    GameManager* gm = matchManager("touchTuto");
    if (input().touchCount() > 0 || !gm || !gm->gameStated) {
        cancelInvoke();
        return;
    }
    if (!isInvoking()) invokeRepeating("Animar", 2, 1);
}

void touchTuto::Animar() {
    if (engine::Animation* an = TouchControl.get())
        an->play();
    else
        engine::Log::warnOnce("touchTuto.TouchControl", "touchTuto: TouchControl is not set");
}

}  // namespace game
