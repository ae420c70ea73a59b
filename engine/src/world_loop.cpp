/*
 * Advances the world by one frame per stepFrame() call and routes pointer events to components.
 * New components wait in m_newComponents until runStarts() files them by type into the lists that
 * the later phases walk, skipping those not started or not active. Events go to the object that
 * holds the pointer's capture, which a press sets. Destroyed objects are swept near the end of the
 * frame, after updates, drawing and routines have finished with them.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <functional>

#include "components/clip_cache.hpp"
#include "physics_system.hpp"
#include "render_system.hpp"
#include "scheduler.hpp"
#include "ui_focus.hpp"

// The frame loop: starts, fixed steps with physics, pointer dispatch, updates, delayed calls,
// drawing and the end-of-frame routines.
namespace engine {

namespace {
// Asked before each call, because a component that ran earlier in the same loop may have switched
// this object off.
bool hookable(const Component* c) {
    return c->gameObject().activeInHierarchy() && !c->gameObject().isDestroyed();
}
}  // namespace

void World::stepFrame(float unscaledDt) {
    makeCurrent();
    m_time.unscaledDeltaTime = unscaledDt;
    m_time.unscaledTime += unscaledDt;
    applyPendingLoad();

    float scaled = unscaledDt * m_time.timeScale;
    m_time.time += scaled;
    m_time.deltaTime = scaled;
    runStarts();
    runFixedSteps();

    // timeScale is read again, as a start or fixed step may have changed it: set from 1 to 0
    // there, it makes this delta 0, though m_time.time keeps what was already added.
    m_time.deltaTime = unscaledDt * m_time.timeScale;
    dispatchPointer();
    // Comes after the pointer events, so a press hides the focus first and a navigation key of the
    // same frame can show it again.
    m_focus->update(*this, *m_render);
    for (size_t i = 0, n = m_updaters.size(); i < n; ++i) {
        Component* c = m_updaters[i];
        if (c->m_started && hookable(c)) c->update();
    }
    // A call invoked with no delay from update() is due at this very time, so it runs here, ahead
    // of lateUpdate().
    m_scheduler->run(*this, m_time.time);
    for (size_t i = 0, n = m_lateUpdaters.size(); i < n; ++i) {
        Component* c = m_lateUpdaters[i];
        if (c->m_started && hookable(c)) c->lateUpdate();
    }
    // Waiting end-of-frame routines force a draw and bypass the signature check below, so they run
    // after a freshly drawn frame.
    bool draw = drawEveryFrame || !m_endOfFrame.empty();
    if (draw && skipUnchangedFrames && m_endOfFrame.empty()) {
        // Hashing the frame's drawing calls costs a small part of drawing them.
        if (m_redraw) m_render->forgetShownFrame();
        uint64_t sig = m_render->signature(*this);
        if (sig == m_lastSignature && !m_redraw) draw = false;
        m_lastSignature = sig;
        m_redraw = false;
    }
    m_drewLastFrame = draw;
    if (draw) m_render->draw(*this);
    if (!m_endOfFrame.empty()) {
        // Moved out first: a routine that calls atEndOfFrame() again queues for a later frame
        // instead of growing the vector being walked.
        auto routines = std::move(m_endOfFrame);
        m_endOfFrame.clear();
        for (auto& fn : routines) fn();
    }
    if (Renderer* r = renderer(); r && draw) r->present();
    m_content.keepMadeClips();
    if (m_preload) {
        // After the scene's first frame is on screen: the rest of its assets, handed to the renderer
        // too, so that none is generated or turned into a texture in the middle of play.
        m_content.preload(*m_preload);
        m_render->registerLoaded(*this);
        registerLoadedClips(*this);
        m_preload.reset();
        if (m_services.trimMemory) m_services.trimMemory();
    }
    // No loop over the component lists is running at this point, so erasing from them cannot upset
    // an index.
    sweepDestroyed();
    m_input.endFrame();
    ++m_time.frameCount;
}

// Reserves space for the waiting components, so that the appends in runStarts() need not allocate.
// Growth at least doubles: a full list of 100 with one newcomer reserves 200, not 101, which
// spares repeated copying.
void World::makeRoomForNewComponents() {
    const size_t n = m_newComponents.size();
    for (std::vector<Component*>* list : {&m_components, &m_unstarted, &m_fixedUpdaters, &m_updaters, &m_lateUpdaters})
        if (list->capacity() < list->size() + n) list->reserve(std::max(list->size() + n, 2 * list->capacity()));
}

void World::runStarts() {
    if (!m_newComponents.empty()) {
        for (Component* c : m_newComponents) {
            m_components.push_back(c);
            m_unstarted.push_back(c);
            const ComponentType& t = c->type();
            if (t.fixedUpdate) m_fixedUpdaters.push_back(c);
            if (t.update) m_updaters.push_back(c);
            if (t.lateUpdate) m_lateUpdaters.push_back(c);
        }
        m_newComponents.clear();
    }
    // Start runs before the first update of every component whose object is active. Components
    // join only at the top of this function, so the list holds still while starts run.
    size_t keep = 0;
    // Compacts in place: components that cannot start yet slide down in their order and are tried
    // again on the next call.
    for (size_t i = 0; i < m_unstarted.size(); ++i) {
        Component* c = m_unstarted[i];
        if (c->m_awoken && hookable(c)) {
            c->m_started = true;
            c->start();
        } else {
            m_unstarted[keep++] = c;
        }
    }
    m_unstarted.resize(keep);
}

void World::runFixedSteps() {
    if (m_resetAccumulator) {
        m_accumulator = 0;
        m_resetAccumulator = false;
    }
    // The cap limits catching up: after a 2 s hitch, an empty accumulator and a 0.02 s step give
    // 16 steps, not 100.
    m_accumulator += std::min<double>(m_time.deltaTime, 1.0 / 3.0);
    float frameDelta = m_time.deltaTime;
    m_time.inFixedStep = true;
    // A tiny tolerance keeps 1/60 s frames and 0.02 s steps from drifting by a rounding error.
    while (m_time.fixedDeltaTime > 0 && m_accumulator + 1e-7 >= m_time.fixedDeltaTime) {
        // Held in a local, so the amount subtracted matches the step taken even if a fixedUpdate()
        // changes fixedDeltaTime.
        float step = m_time.fixedDeltaTime;
        m_time.deltaTime = step;
        for (size_t i = 0, n = m_fixedUpdaters.size(); i < n; ++i) {
            Component* c = m_fixedUpdaters[i];
            if (c->m_started && hookable(c)) c->fixedUpdate();
        }
        m_physics->step(*this, step);
        m_accumulator -= step;
    }
    // The tolerance can let the last step overdraw by up to 1e-7.
    if (m_accumulator < 0) m_accumulator = 0;
    m_time.inFixedStep = false;
    m_time.deltaTime = frameDelta;
}

void World::dispatchPointer() {
    m_input.takeEvents(m_dispatching);
    for (const PointerEvent& e : m_dispatching) {
        GameObject* target = nullptr;
        if (e.phase == PointerPhase::Down) {
            m_focus->hide();
            target = m_render->pick(*this, e.position);
            std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == e.pointerId; });
            // Captured by id, so an object destroyed during a drag resolves to null and the later
            // events are dropped.
            if (target) m_captures.push_back({e.pointerId, target->id()});
        } else {
            for (const Capture& c : m_captures)
                if (c.pointerId == e.pointerId) target = resolve(c.obj);
            if (e.phase == PointerPhase::Up)
                std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == e.pointerId; });
        }
        if (!target || !target->activeInHierarchy()) continue;
        // The size is read each turn because a handler may add components to the target.
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (!c->wantsPointer()) continue;
            switch (e.phase) {
            case PointerPhase::Down: c->onPointerDown(e); break;
            case PointerPhase::Move: c->onDrag(e); break;
            case PointerPhase::Up: c->onPointerUp(e); break;
            }
        }
    }
}

GameObject* World::focusedControl() const { return m_focus->shown(*this); }

// Hands the rest of the gesture to obj, replacing the pointer's earlier capture: its moves and
// release go there wherever the pointer is.
void World::capturePointer(int64_t pointerId, GameObject& obj) {
    std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == pointerId; });
    m_captures.push_back({pointerId, obj.id()});
}

void World::applicationPause(bool paused) {
    makeCurrent();
    if (!paused) m_resetAccumulator = true;  // do not catch up on the time away
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_started && hookable(c)) c->onApplicationPause(paused);
    }
    // Follows the callbacks, so what they write to the store on a pause comes before the
    // checkpoint.
    m_services.store->checkpoint();
}

void World::drawNow() { m_render->draw(*this); }

void World::atEndOfFrame(std::function<void()> fn) { m_endOfFrame.push_back(std::move(fn)); }

}  // namespace engine
