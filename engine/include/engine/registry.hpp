#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.hpp"

namespace engine {

// Component types by name, for the scene loader.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    void add() {
        m_factories[T::staticType().name] = [] { return std::make_unique<T>(); };
    }
    std::unique_ptr<Component> create(std::string_view name) const;
    bool has(std::string_view name) const { return m_factories.find(name) != m_factories.end(); }
    const ComponentType* typeOf(std::string_view name) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
    mutable std::map<std::string, const ComponentType*, std::less<>> m_types;
};

// The engine's own components (sprites, UI, sound, animation, physics, camera, joystick).
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
