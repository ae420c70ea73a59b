#include "engine/inspect.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "fields.hpp"

namespace engine {

nlohmann::json inspectComponent(World& world, Component& c) {
    return {{"type", c.type().name}, {"fields", describeFields(world, c)}};
}

nlohmann::json inspectObject(World& world, GameObject& obj) {
    Vec3 p = obj.position();
    Vec3 r = obj.rotation().toEuler();
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : obj.components()) comps.push_back(inspectComponent(world, *c));
    return {{"name", obj.name()},       {"tag", obj.tag()},
            {"active", obj.activeInHierarchy()},
            {"position", {p.x, p.y, p.z}}, {"rotation", {r.x, r.y, r.z}},
            {"components", comps}};
}

bool setFieldByName(World& world, Component& c, const std::string& field, const nlohmann::json& value,
                    std::string& error) {
    return setField(world, c, field, value, error);
}

}  // namespace engine
