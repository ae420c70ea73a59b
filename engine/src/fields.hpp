#pragma once
// Reading designer values into components, and checking them, through the components' describe().
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class Content;
class GameObject;
class World;
struct ObjectDesc;

// Checks a component's field values against its declarations and the names the file can refer
// to. `names` are the object names that references may use.
bool checkFields(const Content& content, Component& c, const nlohmann::json& fields,
                 const std::vector<std::string>& names, std::string& error);

// Sets a component's designer fields. Object references resolve first among `local` (the objects
// of the template copy being made), then anywhere in the scene.
bool applyFields(World& world, Component& c, const nlohmann::json& fields,
                 const std::vector<GameObject*>& local, std::string& error);

// Sets one field from a JSON value (the scenario runner's "set"); false with a message on error.
bool setField(World& world, Component& c, const std::string& field, const nlohmann::json& value,
              std::string& error);

// A float as the shortest decimal that reads back as the same float.
double shortest(float f);

// The component's fields as JSON, the way the inspector prints them.
nlohmann::json describeFields(World& world, Component& c);

}  // namespace engine
