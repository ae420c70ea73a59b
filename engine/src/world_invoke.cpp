#include "engine/world.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "fields.hpp"
#include "scheduler.hpp"

// Delayed and repeating calls of a component's named operations, in game time.
namespace engine {

namespace {
// Operations by name, per component type, found once through describe().
class OpCollector final : public FieldVisitorBase {
public:
    std::map<std::string, Operation, std::less<>>* out;
    void op(const char* name, Operation fn) override { out->emplace(name, fn); }
};

std::map<const ComponentType*, std::map<std::string, Operation, std::less<>>>& opCache() {
    static std::map<const ComponentType*, std::map<std::string, Operation, std::less<>>> cache;
    return cache;
}
}  // namespace

Operation World::findOperation(const Component& c, std::string_view op) {
    auto& cache = opCache();
    auto it = cache.find(&c.type());
    if (it == cache.end()) {
        std::map<std::string, Operation, std::less<>> ops;
        OpCollector collector;
        collector.out = &ops;
        const_cast<Component&>(c).describe(collector);
        it = cache.emplace(&c.type(), std::move(ops)).first;
    }
    auto f = it->second.find(op);
    return f == it->second.end() ? nullptr : f->second;
}

void World::invoke(Component& c, std::string_view op, float delay) {
    Operation fn = findOperation(c, op);
    if (!fn) return;  // a name the component does not have does nothing
    m_scheduler->add(c, fn, m_time.time + std::max(0.0f, delay), 0, false);
}

void World::invokeRepeating(Component& c, std::string_view op, float firstDelay, float period) {
    Operation fn = findOperation(c, op);
    if (!fn) return;
    m_scheduler->add(c, fn, m_time.time + std::max(0.0f, firstDelay), period, true);
}

void World::cancelInvokes(Component& c) { m_scheduler->cancel(c); }
bool World::isInvoking(const Component& c) const { return m_scheduler->has(c); }

}  // namespace engine
