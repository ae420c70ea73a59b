/*
 * Looks up component factories and shape drawers by name, giving null for unknown names.
 */
#include "engine/registry.hpp"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    auto it = m_factories.find(name);
    if (it == m_factories.end()) return nullptr;
    return it->second();
}

const ComponentType* ComponentRegistry::typeOf(std::string_view name) const {
    auto it = m_types.find(name);
    if (it != m_types.end()) return it->second;
    // The type is read off a throwaway instance, so it must outlive that instance. Unknown names
    // aren't cached, so a factory added later is still found.
    auto c = create(name);
    if (!c) return nullptr;
    const ComponentType* t = &c->type();
    m_types.emplace(std::string(name), t);
    return t;
}

ShapeRegistry::Draw ShapeRegistry::find(std::string_view name) const {
    auto it = m_shapes.find(name);
    return it == m_shapes.end() ? nullptr : it->second;
}

}  // namespace engine
