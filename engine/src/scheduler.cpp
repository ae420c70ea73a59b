#include "scheduler.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// A match keeps a few dozen calls pending; room for more than that is made once, at the start.
constexpr size_t kInitialRoom = 256;
}  // namespace

Scheduler::Scheduler() {
    m_entries.reserve(kInitialRoom);
    m_due.reserve(kInitialRoom);
}

void Scheduler::keepDueRoom() {
    // Not while a run walks m_due: growing it then would move what the run is reading.
    if (!m_running && m_due.capacity() < m_entries.capacity()) m_due.reserve(m_entries.capacity());
}

void Scheduler::add(Component& c, Operation op, double due, float period, bool repeating) {
    m_entries.push_back({c.gameObject().id(), &c, op, due, period, repeating, m_seq++, false});
    keepDueRoom();
}

void Scheduler::addDestroy(ObjectId obj, double due) {
    m_entries.push_back({obj, nullptr, nullptr, due, 0, false, m_seq++, false});
    keepDueRoom();
}

void Scheduler::cancel(const Component& c) {
    for (auto& e : m_entries)
        if (e.comp == &c) e.dead = true;
    if (!m_running)
        std::erase_if(m_entries, [](const Entry& e) { return e.dead; });
}

bool Scheduler::has(const Component& c) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.comp == &c && !e.dead; });
}

void Scheduler::run(World& world, double now) {
    // Collect what is due, in order of due time and then of scheduling.
    m_due.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].dead && m_entries[i].due <= now) m_due.push_back(i);
    if (m_due.empty()) return;
    std::sort(m_due.begin(), m_due.end(), [&](size_t a, size_t b) {
        const Entry& x = m_entries[a];
        const Entry& y = m_entries[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    m_running = true;
    for (size_t idx : m_due) {
        // Entries may be appended while running; index stays valid, references do not.
        if (m_entries[idx].dead) continue;
        GameObject* obj = world.resolve(m_entries[idx].obj);
        if (!obj) {
            m_entries[idx].dead = true;  // calls of a destroyed object lapse
            continue;
        }
        if (!m_entries[idx].comp) {
            m_entries[idx].dead = true;
            world.destroy(*obj);
            continue;
        }
        Component* comp = m_entries[idx].comp;
        Operation op = m_entries[idx].op;
        if (m_entries[idx].repeating) {
            m_entries[idx].due += std::max(m_entries[idx].period, 1e-4f);
            // A period shorter than a frame still runs once per frame at most.
            if (m_entries[idx].due <= now) m_entries[idx].due = now + std::max(m_entries[idx].period, 1e-4f);
        } else {
            m_entries[idx].dead = true;
        }
        // Invoked methods run even on inactive objects, as they do on an active one.
        (comp->*op)();
    }
    m_running = false;
    std::erase_if(m_entries, [](const Entry& e) { return e.dead; });
    keepDueRoom();
}

}  // namespace engine
