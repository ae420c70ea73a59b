/*
 * Turns pointer events into a list of held touches, at most one per pointer id, and a queue of
 * events. A repeated Down only moves its touch, while a Move or Up without a touch is still
 * queued.
 */
#include "engine/input.hpp"

#include <algorithm>

namespace engine {

void Input::pointer(const PointerEvent& e) {
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.pointerId == e.pointerId; });
    switch (e.phase) {
    case PointerPhase::Down:
        if (it == m_touches.end()) m_touches.push_back({e.pointerId, e.position});
        else it->position = e.position;
        break;
    case PointerPhase::Move:
        if (it != m_touches.end()) it->position = e.position;
        break;
    case PointerPhase::Up:
        if (it != m_touches.end()) m_touches.erase(it);
        break;
    }
    m_events.push_back(e);
}

void Input::releaseAll() {
    // Queues an Up at each last position before the list is cleared, so no held pointer is left
    // without an end.
    for (const Touch& t : m_touches) m_events.push_back({t.pointerId, t.position, PointerPhase::Up});
    m_touches.clear();
}

}  // namespace engine
