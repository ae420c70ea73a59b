#include "app/scenario.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/components.hpp"
#include "engine/content.hpp"
#include "engine/game_object.hpp"
#include "engine/inspect.hpp"
#include "engine/json_text.hpp"
#include "engine/json_parse.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace app {

using nlohmann::json;

namespace {

// Checks one step; returns an empty text when it is well-formed.
std::string checkStep(const json& step) {
    if (!step.is_object() || step.size() != 1) return "each step is an object with exactly one key";
    const std::string& key = step.begin().key();
    const json& v = step.begin().value();
    auto isPoint = [](const json& p) {
        return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
    };
    if (key == "store") {
        if (!v.is_object()) return "\"store\" expects an object of keys and values";
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.value().is_number_integer()) {
                int64_t n = it.value().get<int64_t>();
                if (n < INT32_MIN || n > INT32_MAX) return fmt::format("\"store\": \"{}\" is outside 32 bits", it.key());
            } else if (!it.value().is_string()) {
                return fmt::format("\"store\": \"{}\" must be an integer or a text", it.key());
            }
        }
        return {};
    }
    if (key == "load") return v.is_number_integer() || v.is_string() ? "" : "\"load\" expects a scene number or name";
    if (key == "advance")
        return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= kMaxAdvanceSeconds
                   ? ""
                   : fmt::format("\"advance\" expects seconds from 0 to {}", kMaxAdvanceSeconds);
    if (key == "frames")
        return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kMaxStepFrames
                   ? ""
                   : fmt::format("\"frames\" expects a whole number from 0 to {}", kMaxStepFrames);
    if (key == "touch" || key == "drag") return isPoint(v) ? "" : fmt::format("\"{}\" expects [x, y]", key);
    if (key == "release") return v.is_boolean() ? "" : "\"release\" expects true";
    if (key == "press" || key == "inspect" || key == "inspect_tag" || key == "inspect_component" || key == "lang" ||
        key == "screenshot")
        return v.is_string() && !v.get<std::string>().empty() ? "" : fmt::format("\"{}\" expects a text", key);
    if (key == "call") {
        if (!v.is_string()) return "\"call\" expects \"object name/Component/operation\"";
        auto s = v.get<std::string>();
        auto a = s.rfind('/');
        auto b = a == std::string::npos || a == 0 ? std::string::npos : s.rfind('/', a - 1);
        return b == std::string::npos ? "\"call\" expects \"object name/Component/operation\"" : "";
    }
    if (key == "set") {
        if (!v.is_object() || !v.contains("target") || !v["target"].is_string() || !v.contains("value"))
            return "\"set\" expects {\"target\": \"object name/Component/field\", \"value\": v}";
        auto s = v["target"].get<std::string>();
        auto a = s.rfind('/');
        auto b = a == std::string::npos || a == 0 ? std::string::npos : s.rfind('/', a - 1);
        return b == std::string::npos ? "\"set\" target must be \"object name/Component/field\"" : "";
    }
    if (key == "key") return v == "back" ? "" : "\"key\" knows only \"back\"";
    if (key == "pause") return v.is_boolean() ? "" : "\"pause\" expects true or false";
    if (key == "clock") {
        engine::LocalDateTime t;
        return v.is_string() && engine::parseLocalDateTime(v.get<std::string>(), t) ? ""
                                                                                    : "\"clock\" expects \"YYYY-MM-DDTHH:MM:SS\"";
    }
    if (key == "time") return v.is_boolean() ? "" : "\"time\" expects true";
    return fmt::format("unknown step \"{}\"", key);
}

// A scene number as the world takes it; -1 for one no int can hold, which no scene has.
int sceneNumber(const json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX) ? int(v.get<uint64_t>()) : -1;
    const int64_t n = v.get<int64_t>();
    return n >= 0 && n <= INT32_MAX ? int(n) : -1;
}

// A relative scene file is looked for in the scenario's folder, else in the content folder.
std::string sceneFilePath(const Scenario& s, const engine::Content& content) {
    std::string p = s.scene.get<std::string>();
    if (p.empty() || p[0] == '/') return p;
    std::ifstream probe(s.dir + "/" + p);
    return probe ? s.dir + "/" + p : content.dir() + "/" + p;
}

// "a/b/c" split at the last two slashes (object names may contain slashes).
void splitTarget(const std::string& s, std::string& obj, std::string& comp, std::string& last) {
    auto a = s.rfind('/');
    auto b = s.rfind('/', a - 1);
    obj = s.substr(0, b);
    comp = s.substr(b + 1, a - b - 1);
    last = s.substr(a + 1);
}

}  // namespace

std::optional<Scenario> parseScenario(const std::string& text, const std::string& file, std::string& error) {
    json j;
    try {
        j = engine::parseJsonText(text);
    } catch (const engine::JsonTooDeep& e) {
        error = fmt::format("{}: {}", file, e.what());
        return std::nullopt;
    } catch (const json::parse_error& e) {
        size_t line = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i)
            if (text[i] == '\n') ++line;
        error = fmt::format("{}:{}: not valid JSON", file, line);
        return std::nullopt;
    } catch (const json::exception&) {
        // The parser also throws out_of_range for a number too large for a double (1e400).
        error = fmt::format("{}: not valid JSON: a number is too large", file);
        return std::nullopt;
    }
    if (!j.is_object() || !j.contains("scene") || !j.contains("steps")) {
        error = fmt::format("{}: a scenario is {{\"scene\": N or \"file\", \"steps\": [...]}}", file);
        return std::nullopt;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "scene" && it.key() != "steps" && it.key() != "comment") {
            error = fmt::format("{}: unknown key \"{}\"", file, it.key());
            return std::nullopt;
        }
    }
    Scenario s;
    s.file = file;
    s.scene = j["scene"];
    if (!(s.scene.is_number_integer() && s.scene.get<int64_t>() >= 0) &&
        !(s.scene.is_string() && !s.scene.get<std::string>().empty())) {
        error = fmt::format("{}: \"scene\" is a scene number or a scene file", file);
        return std::nullopt;
    }
    if (!j["steps"].is_array()) {
        error = fmt::format("{}: \"steps\" is an array", file);
        return std::nullopt;
    }
    int n = 0;
    for (const json& step : j["steps"]) {
        ++n;
        std::string why = checkStep(step);
        if (!why.empty()) {
            error = fmt::format("{}: step {}: {}", file, n, why);
            return std::nullopt;
        }
        if (step.contains("screenshot")) s.needsDrawing = true;
        s.steps.push_back(step);
    }
    return s;
}

std::optional<Scenario> readScenario(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot read the scenario file", path);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    auto s = parseScenario(ss.str(), path, error);
    if (s) {
        auto slash = path.find_last_of('/');
        s->dir = slash == std::string::npos ? "." : path.substr(0, slash);
    }
    return s;
}

bool checkScenarioScene(const Scenario& s, engine::Content& content, std::string& error) {
    if (s.scene.is_number_integer()) {
        const int n = sceneNumber(s.scene);
        if (n >= 0 && n < content.sceneCount()) return true;
        error = fmt::format("{}: \"scene\": there is no scene {} (the scenes are 0 to {})", s.file, s.scene.dump(),
                            content.sceneCount() - 1);
        return false;
    }
    if (content.sceneFile(sceneFilePath(s, content), error)) return true;
    error = fmt::format("{}: \"scene\": {}", s.file, error);
    return false;
}

int runScenario(engine::World& world, const Scenario& s, const ScenarioHooks& hooks, std::ostream& out) {
    int status = 0;
    auto fail = [&](const std::string& what) {
        out << engine::jsonText(json{{"error", what}}) << '\n';
        status = 1;
    };
    if (s.scene.is_number_integer()) world.loadScene(sceneNumber(s.scene));
    else world.loadSceneFile(sceneFilePath(s, world.content()));
    // The step whose scene load the next frame carries out (0: the scenario's own scene, -1: none).
    // A plain int: GCC 12 at -O3 takes a std::optional here for maybe-uninitialized.
    int loadingStep = 0;
    auto frame = [&] {
        world.stepFrame(hooks.frameDt);
        if (hooks.afterFrame) hooks.afterFrame();
        if (loadingStep >= 0 && !world.hasPendingLoad()) {
            if (!world.loadError().empty())
                fail(loadingStep ? fmt::format("step {}: {}", loadingStep, world.loadError()) : world.loadError());
            loadingStep = -1;
        }
    };
    engine::Vec2 lastTouch;
    auto findObject = [&](const std::string& name) -> engine::GameObject* {
        engine::GameObject* o = world.find(name);
        return o ? o : world.findAny(name);
    };
    int stepNo = 0;
    for (const json& step : s.steps) {
        ++stepNo;
        const std::string& key = step.begin().key();
        const json& v = step.begin().value();
        if (key == "store") {
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.value().is_string()) world.store().setText(it.key(), it.value().get<std::string>());
                else world.store().setInt(it.key(), it.value().get<int32_t>());
            }
        } else if (key == "load") {
            const int index = v.is_string() ? world.content().sceneIndex(v.get<std::string>()) : sceneNumber(v);
            if (index < 0 || index >= world.content().sceneCount()) {
                fail(fmt::format("step {}: there is no scene {}", stepNo, v.dump()));
            } else {
                world.loadScene(index);
                loadingStep = stepNo;
            }
        } else if (key == "advance") {
            double left = v.get<double>();
            while (left > 1e-9) {
                frame();
                left -= hooks.frameDt;
            }
        } else if (key == "frames") {
            for (int64_t i = 0; i < v.get<int64_t>(); ++i) frame();
        } else if (key == "touch" || key == "drag") {
            lastTouch = {v[0].get<float>(), v[1].get<float>()};
            world.input().pointer({0, lastTouch, key == "touch" ? engine::PointerPhase::Down : engine::PointerPhase::Move});
        } else if (key == "release") {
            world.input().pointer({0, lastTouch, engine::PointerPhase::Up});
        } else if (key == "press") {
            engine::GameObject* o = world.find(v.get<std::string>());
            engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
            if (!b) fail(fmt::format("step {}: no active control \"{}\"", stepNo, v.get<std::string>()));
            else b->press();
        } else if (key == "call" || key == "set") {
            std::string objName, compName, last;
            splitTarget(key == "call" ? v.get<std::string>() : v["target"].get<std::string>(), objName, compName, last);
            engine::GameObject* o = findObject(objName);
            engine::Component* c = o ? o->getComponent(compName) : nullptr;
            if (!o) fail(fmt::format("step {}: no object \"{}\"", stepNo, objName));
            else if (!c) fail(fmt::format("step {}: \"{}\" has no component {}", stepNo, objName, compName));
            else if (key == "call") {
                if (!c->call(last)) fail(fmt::format("step {}: {} has no operation \"{}\"", stepNo, compName, last));
            } else {
                std::string err;
                if (!engine::setFieldByName(world, *c, last, v["value"], err)) fail(fmt::format("step {}: {}", stepNo, err));
            }
        } else if (key == "key") {
            world.input().pressBack();
        } else if (key == "pause") {
            world.applicationPause(v.get<bool>());
        } else if (key == "lang") {
            world.locale().setLocaleCode(v.get<std::string>());
        } else if (key == "clock") {
            engine::LocalDateTime t;
            engine::parseLocalDateTime(v.get<std::string>(), t);
            world.clock().set(t);
        } else if (key == "inspect") {
            engine::GameObject* o = findObject(v.get<std::string>());
            if (!o) fail(fmt::format("step {}: no object \"{}\"", stepNo, v.get<std::string>()));
            else out << engine::jsonText(json{{"object", engine::inspectObject(world, *o)}}) << '\n';
        } else if (key == "inspect_tag" || key == "inspect_component") {
            json list = json::array();
            world.forEachObject([&](engine::GameObject& o) {
                if (!o.activeInHierarchy()) return;
                bool match = key == "inspect_tag" ? o.tag() == v.get<std::string>()
                                                  : o.getComponent(v.get<std::string>()) != nullptr;
                if (match) list.push_back(engine::inspectObject(world, o));
            });
            out << engine::jsonText(json{{"objects", list}}) << '\n';
        } else if (key == "time") {
            out << engine::jsonText(json{{"time", engine::timeJson(world)}}) << '\n';
        } else if (key == "screenshot") {
            std::string path = v.get<std::string>();
            std::string err;
            if (!hooks.screenshot || !hooks.screenshot(path, err))
                fail(fmt::format("step {}: screenshot: {}", stepNo, err.empty() ? "no renderer" : err));
            else out << engine::jsonText(json{{"screenshot", path}}) << '\n';
        }
        out.flush();
    }
    return status;
}

}  // namespace app
