#pragma once
// Delayed calls and delayed destructions, in game time.
#include <cstdint>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace engine {

class World;

class Scheduler final {
public:
    Scheduler();
    void add(Component& c, Operation op, double due, float period, bool repeating);
    void addDestroy(ObjectId obj, double due);
    void cancel(const Component& c);
    bool has(const Component& c) const;
    // Runs what is due at `now`. Entries added while running wait for the next call.
    void run(World& world, double now);
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        ObjectId obj;
        Component* comp = nullptr;  // null for a destruction
        Operation op = nullptr;
        double due = 0;
        float period = 0;
        bool repeating = false;
        uint64_t seq = 0;
        bool dead = false;
    };
    void keepDueRoom();

    std::vector<Entry> m_entries;
    // Indices of the entries due in one run; kept at least as large as m_entries, so that a run
    // never allocates (the first time many calls fall due together, say).
    std::vector<size_t> m_due;
    uint64_t m_seq = 0;
    bool m_running = false;
};

}  // namespace engine
