#pragma once
// Printing objects and setting declared fields by name (the scenario runner and the tests).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class GameObject;
class Component;

// Name, tag, active flag, position, rotation and every component with its declared fields.
nlohmann::json inspectObject(World& world, GameObject& obj);
nlohmann::json inspectComponent(World& world, Component& c);
// Time, time scale, fixed step length and frame count.
nlohmann::json timeJson(const World& world);
// Sets a declared field from a JSON value; false with a message on error.
bool setFieldByName(World& world, Component& c, const std::string& field, const nlohmann::json& value,
                    std::string& error);

}  // namespace engine
