/*
 * Reads a JSON scenario, checks it and plays its steps against a world. Parsing looks up each step
 * in one table and runs its check, so the actions can read their values without testing them
 * again. Things that depend on the content or the running scene, such as whether an object exists,
 * can only fail during the run. Such a failure is printed as a JSON line and remembered in the
 * status, and the remaining steps still run. Steps share their state through one StepRun, and
 * scene loads take effect only when a later step runs a frame.
 */
#include "app/scenario.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string_view>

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

// A scene number as the world takes it; -1 for one no int can hold, which no scene has.
int sceneNumber(const json& v) {
    // The range is tested before narrowing: 4294967296 cast straight to int would turn into scene
    // 0, but here it gives -1.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX) ? int(v.get<uint64_t>()) : -1;
    const int64_t n = v.get<int64_t>();
    return n >= 0 && n <= INT32_MAX ? int(n) : -1;
}

// A relative scene file is looked for in the scenario's folder, else in the content folder.
std::string sceneFilePath(const Scenario& s, const engine::Content& content) {
    // Requires a scene given as text; callers handle numbers first. Checking and running both
    // resolve the path here, so they agree on the file.
    std::string p = s.scene.get<std::string>();
    if (p.empty() || p[0] == '/') return p;
    // Opening the file is the test for its existence. With dir "tests" and scene "a.json",
    // "tests/a.json" wins if it opens, else the content folder's "a.json" is named, whether it
    // exists or not.
    std::ifstream probe(s.dir + "/" + p);
    return probe ? s.dir + "/" + p : content.dir() + "/" + p;
}

// "a/b/c" split at the last two slashes (object names may contain slashes).
void splitTarget(const std::string& s, std::string& obj, std::string& comp, std::string& last) {
    // Needs at least two slashes, which isTargetPath has checked. "Menu/Panel/Button/press" has
    // its last two at 17 and 10, giving "Menu/Panel", "Button" and "press".
    auto a = s.rfind('/');
    auto b = s.rfind('/', a - 1);
    obj = s.substr(0, b);
    comp = s.substr(b + 1, a - b - 1);
    last = s.substr(a + 1);
}


// What a step runs with: the world, the hooks, where it prints, and how it reports a failure.
struct StepRun {
    // The references are borrowed for one run; the world, the hooks and the stream must outlive
    // it.
    engine::World& world;
    const ScenarioHooks& hooks;
    std::ostream& out;
    // Goes from 0 to 1 at the first failure and never back; runScenario returns it.
    int status = 0;
    // Counts from 1 and is raised before the step acts, so messages use the same numbers as those
    // from parseScenario.
    int stepNo = 0;
    // A release step carries no position, so it lifts the pointer where the last touch or drag put
    // it.
    engine::Vec2 lastTouch;
    // The step whose scene load the next frame carries out (0: the scenario's own scene, -1: none).
    // A plain int: GCC 12 at -O3 takes a std::optional here for maybe-uninitialized.
    int loadingStep = 0;

    void fail(const std::string& what) {
        out << engine::jsonText(json{{"error", what}}) << '\n';
        status = 1;
    }
    void failStep(const std::string& what) { fail(fmt::format("step {}: {}", stepNo, what)); }
    void frame() {
        // The world steps before the hook runs, so afterFrame sees the finished frame. The load's
        // result is looked at last.
        world.stepFrame(hooks.frameDt);
        if (hooks.afterFrame) hooks.afterFrame();
        // While a load is still pending the step number is kept for a later frame. Once it is done
        // the error, if there is one, is reported a single time under the step that asked for the
        // load; number 0 gets no step prefix.
        if (loadingStep >= 0 && !world.hasPendingLoad()) {
            if (!world.loadError().empty())
                fail(loadingStep ? fmt::format("step {}: {}", loadingStep, world.loadError()) : world.loadError());
            loadingStep = -1;
        }
    }
    // Falls back to findAny only when find has no match, so find's choice wins when several
    // objects share a name.
    engine::GameObject* findObject(const std::string& name) const {
        engine::GameObject* o = world.find(name);
        return o ? o : world.findAny(name);
    }
    // The component named by "object name/Component/last"; null after reporting what is missing.
    engine::Component* target(const std::string& path, std::string& compName, std::string& last) {
        std::string objName;
        splitTarget(path, objName, compName, last);
        engine::GameObject* o = findObject(objName);
        engine::Component* c = o ? o->getComponent(compName) : nullptr;
        // One message per failure: a missing object hides the question of its component. Callers
        // must not report again on null.
        if (!o) failStep(fmt::format("no object \"{}\"", objName));
        else if (!c) failStep(fmt::format("\"{}\" has no component {}", objName, compName));
        return c;
    }
};

// Returns an empty text when the step's value is well-formed, else what is wrong with it.
using StepCheck = std::string (*)(std::string_view key, const json& v);
using StepAction = void (*)(StepRun& run, std::string_view key, const json& v);

// Plain function pointers, so the lambdas in the table can capture nothing; whatever an action
// needs comes through StepRun. check runs while parsing, act during the run.
struct StepKind {
    const char* name;
    StepCheck check;
    StepAction act;
};

std::string checkText(std::string_view key, const json& v) {
    // The key is passed in so that steps sharing a check still name themselves in the message.
    return v.is_string() && !v.get<std::string>().empty() ? "" : fmt::format("\"{}\" expects a text", key);
}

std::string checkPoint(std::string_view key, const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() ? ""
                                                                                  : fmt::format("\"{}\" expects [x, y]", key);
}

// "a/b/c" with a non-empty first part: an object, a component and an operation or field.
bool isTargetPath(const std::string& s) {
    auto a = s.rfind('/');
    // With the only slash at 0, a - 1 would wrap round and search the whole text again, hence the
    // guard. "Menu/press" has one slash and is refused; "Menu/Button/press" passes.
    auto b = a == std::string::npos || a == 0 ? std::string::npos : s.rfind('/', a - 1);
    return b != std::string::npos;
}

// Serves both the tag and the component step, told apart by the key. Inactive objects are left
// out, and no match prints an empty list and is not a failure.
void inspectMatching(StepRun& r, std::string_view key, const json& v) {
    json list = json::array();
    const std::string& wanted = v.get_ref<const std::string&>();
    r.world.forEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        bool match = key == "inspect_tag" ? o.tag() == wanted : o.getComponent(wanted) != nullptr;
        if (match) list.push_back(engine::inspectObject(r.world, o));
    });
    r.out << engine::jsonText(json{{"objects", list}}) << '\n';
}

void pointer(StepRun& r, std::string_view key, const json& v) {
    // Stored before the event is sent, since a later release reads it.
    r.lastTouch = {v[0].get<float>(), v[1].get<float>()};
    r.world.input().pointer({0, r.lastTouch, key == "touch" ? engine::PointerPhase::Down : engine::PointerPhase::Move});
}

// Every step a scenario may hold: how its value is checked before anything runs, and what it does.
const StepKind kSteps[] = {
    {"store",
     [](std::string_view, const json& v) -> std::string {
         if (!v.is_object()) return "\"store\" expects an object of keys and values";
         for (auto it = v.begin(); it != v.end(); ++it) {
             // A fraction or a boolean is neither an integer nor a text and is refused below.
             if (it.value().is_number_integer()) {
                 int64_t n = it.value().get<int64_t>();
                 // The action reads an int32_t, so 2147483648 has to be stopped here before it
                 // could wrap.
                 if (n < INT32_MIN || n > INT32_MAX) return fmt::format("\"store\": \"{}\" is outside 32 bits", it.key());
             } else if (!it.value().is_string()) {
                 return fmt::format("\"store\": \"{}\" must be an integer or a text", it.key());
             }
         }
         return {};
     },
     [](StepRun& r, std::string_view, const json& v) {
         for (auto it = v.begin(); it != v.end(); ++it) {
             if (it.value().is_string()) r.world.store().setText(it.key(), it.value().get<std::string>());
             else r.world.store().setInt(it.key(), it.value().get<int32_t>());
         }
     }},
    {"load",
     [](std::string_view, const json& v) -> std::string {
         // Only the form is checked; whether the scene exists depends on the content, which the
         // parser does not have.
         return v.is_number_integer() || v.is_string() ? "" : "\"load\" expects a scene number or name";
     },
     [](StepRun& r, std::string_view, const json& v) {
         engine::Content& content = r.world.content();
         const int index = v.is_string() ? content.sceneIndex(v.get<std::string>()) : sceneNumber(v);
         if (index < 0 || index >= content.sceneCount()) {
             r.failStep(fmt::format("there is no scene {}", v.dump()));
         } else {
             // The scene changes at the next frame, so a step that looks at the new scene needs
             // "frames" or "advance" before it. Remembering the step number lets that frame blame
             // the right step if the load fails.
             r.world.loadScene(index);
             r.loadingStep = r.stepNo;
         }
     }},
    {"advance",
     [](std::string_view, const json& v) -> std::string {
         return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= kMaxAdvanceSeconds
                    ? ""
                    : fmt::format("\"advance\" expects seconds from 0 to {}", kMaxAdvanceSeconds);
     },
     [](StepRun& r, std::string_view, const json& v) {
         double left = v.get<double>();
         // Runs whole frames until the time is used up, so a partial frame rounds up: 0.6 s at a
         // frameDt of 0.25 leaves 0.35, 0.1 and then -0.15, three frames. The small threshold
         // keeps a rounding remainder from adding another. frameDt must be above zero for the loop
         // to end.
         while (left > 1e-9) {
             r.frame();
             left -= r.hooks.frameDt;
         }
     }},
    {"frames",
     [](std::string_view, const json& v) -> std::string {
         return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kMaxStepFrames
                    ? ""
                    : fmt::format("\"frames\" expects a whole number from 0 to {}", kMaxStepFrames);
     },
     [](StepRun& r, std::string_view, const json& v) {
         for (int64_t i = 0; i < v.get<int64_t>(); ++i) r.frame();
     }},
    {"touch", checkPoint, pointer},
    {"drag", checkPoint, pointer},
    {"release",
     [](std::string_view, const json& v) -> std::string { return v.is_boolean() ? "" : "\"release\" expects true"; },
     [](StepRun& r, std::string_view, const json&) { r.world.input().pointer({0, r.lastTouch, engine::PointerPhase::Up}); }},
    {"press", checkText,
     [](StepRun& r, std::string_view, const json& v) {
         // Uses find alone, without the findAny fallback that "inspect" has, and calls the button
         // directly: no pointer event is sent and no frame runs.
         engine::GameObject* o = r.world.find(v.get<std::string>());
         engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
         if (!b) r.failStep(fmt::format("no active control \"{}\"", v.get<std::string>()));
         else b->press();
     }},
    {"call",
     [](std::string_view, const json& v) -> std::string {
         return v.is_string() && isTargetPath(v.get<std::string>()) ? ""
                                                                    : "\"call\" expects \"object name/Component/operation\"";
     },
     [](StepRun& r, std::string_view, const json& v) {
         std::string compName, op;
         engine::Component* c = r.target(v.get<std::string>(), compName, op);
         // A null component has already been reported by target, so only an unknown operation is
         // reported here.
         if (c && !c->call(op)) r.failStep(fmt::format("{} has no operation \"{}\"", compName, op));
     }},
    {"set",
     [](std::string_view, const json& v) -> std::string {
         // The order matters: reading a missing key from a const json is undefined, so contains
         // comes before each lookup. The value's type is left to setFieldByName, which knows the
         // field.
         if (!v.is_object() || !v.contains("target") || !v["target"].is_string() || !v.contains("value"))
             return "\"set\" expects {\"target\": \"object name/Component/field\", \"value\": v}";
         return isTargetPath(v["target"].get<std::string>()) ? "" : "\"set\" target must be \"object name/Component/field\"";
     },
     [](StepRun& r, std::string_view, const json& v) {
         std::string compName, field, err;
         engine::Component* c = r.target(v["target"].get<std::string>(), compName, field);
         if (c && !engine::setFieldByName(r.world, *c, field, v["value"], err)) r.failStep(err);
     }},
    {"key", [](std::string_view, const json& v) -> std::string { return v == "back" ? "" : "\"key\" knows only \"back\""; },
     [](StepRun& r, std::string_view, const json&) { r.world.input().pressBack(); }},
    {"pause",
     [](std::string_view, const json& v) -> std::string { return v.is_boolean() ? "" : "\"pause\" expects true or false"; },
     [](StepRun& r, std::string_view, const json& v) { r.world.applicationPause(v.get<bool>()); }},
    {"lang", checkText,
     [](StepRun& r, std::string_view, const json& v) { r.world.locale().setLocaleCode(v.get<std::string>()); }},
    {"clock",
     [](std::string_view, const json& v) -> std::string {
         engine::LocalDateTime t;
         return v.is_string() && engine::parseLocalDateTime(v.get<std::string>(), t) ? ""
                                                                                     : "\"clock\" expects \"YYYY-MM-DDTHH:MM:SS\"";
     },
     [](StepRun& r, std::string_view, const json& v) {
         engine::LocalDateTime t;
         // The result can be ignored because the same text was parsed successfully by the check.
         engine::parseLocalDateTime(v.get<std::string>(), t);
         r.world.clock().set(t);
     }},
    {"inspect", checkText,
     [](StepRun& r, std::string_view, const json& v) {
         engine::GameObject* o = r.findObject(v.get<std::string>());
         if (!o) r.failStep(fmt::format("no object \"{}\"", v.get<std::string>()));
         else r.out << engine::jsonText(json{{"object", engine::inspectObject(r.world, *o)}}) << '\n';
     }},
    {"inspect_tag", checkText, inspectMatching},
    {"inspect_component", checkText, inspectMatching},
    {"time", [](std::string_view, const json& v) -> std::string { return v.is_boolean() ? "" : "\"time\" expects true"; },
     [](StepRun& r, std::string_view, const json&) { r.out << engine::jsonText(json{{"time", engine::timeJson(r.world)}}) << '\n'; }},
    {"screenshot", checkText,
     [](StepRun& r, std::string_view, const json& v) {
         std::string path = v.get<std::string>();
         std::string err;
         // Without a hook err stays empty, which the message turns into "no renderer".
         if (!r.hooks.screenshot || !r.hooks.screenshot(path, err))
             r.failStep(fmt::format("screenshot: {}", err.empty() ? "no renderer" : err));
         else r.out << engine::jsonText(json{{"screenshot", path}}) << '\n';
     }},
};

const StepKind* findStep(std::string_view key) {
    for (const StepKind& k : kSteps)
        if (key == k.name) return &k;
    return nullptr;
}

// Checks one step; returns an empty text when it is well-formed.
std::string checkStep(const json& step) {
    // With exactly one key, begin() is the whole step, here and in runScenario.
    if (!step.is_object() || step.size() != 1) return "each step is an object with exactly one key";
    const std::string& key = step.begin().key();
    const StepKind* kind = findStep(key);
    if (!kind) return fmt::format("unknown step \"{}\"", key);
    return kind->check(key, step.begin().value());
}

}  // namespace

// On failure the error starts with the file name and nothing is returned. The dir is not set here,
// since only readScenario knows that the text came from a path.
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
        // Unknown keys are errors so that a misspelt one does not pass unnoticed; "comment" may
        // hold anything and is not read.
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
            // Stops at the first bad step, so a scenario with a malformed step never runs in part.
            error = fmt::format("{}: step {}: {}", file, n, why);
            return std::nullopt;
        }
        // Lets the caller know before the run that a renderer is needed.
        if (step.contains("screenshot")) s.needsDrawing = true;
        s.steps.push_back(step);
    }
    return s;
}

std::optional<Scenario> readScenario(const std::string& path, std::string& error) {
    // Binary mode keeps the bytes as they are on disk, so the parser's positions fit the file.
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
        // "tests/a.json" gives "tests" and "a.json" gives ".". "/a.json" gives an empty dir, which
        // still works because sceneFilePath puts a slash after it.
        s->dir = slash == std::string::npos ? "." : path.substr(0, slash);
    }
    return s;
}

bool checkScenarioScene(const Scenario& s, engine::Content& content, std::string& error) {
    if (s.scene.is_number_integer()) {
        const int n = sceneNumber(s.scene);
        if (n >= 0 && n < content.sceneCount()) return true;
        // Prints the number as the scenario wrote it, not the -1 that sceneNumber gives for one
        // out of range.
        error = fmt::format("{}: \"scene\": there is no scene {} (the scenes are 0 to {})", s.file, s.scene.dump(),
                            content.sceneCount() - 1);
        return false;
    }
    if (content.sceneFile(sceneFilePath(s, content), error)) return true;
    // The old error text is formatted into the new one before the assignment replaces it.
    error = fmt::format("{}: \"scene\": {}", s.file, error);
    return false;
}

int runScenario(engine::World& world, const Scenario& s, const ScenarioHooks& hooks, std::ostream& out) {
    StepRun run{world, hooks, out};
    // Only requests the scene. Steps before the first frame, such as "store", "lang" or "clock",
    // therefore take effect before the scene loads.
    if (s.scene.is_number_integer()) world.loadScene(sceneNumber(s.scene));
    else world.loadSceneFile(sceneFilePath(s, world.content()));
    for (const json& step : s.steps) {
        ++run.stepNo;
        const std::string& key = step.begin().key();
        // parseScenario lets no unknown key through; the lookup is tested again for a Scenario put
        // together in another way.
        if (const StepKind* kind = findStep(key)) kind->act(run, key, step.begin().value());
        else run.failStep(fmt::format("unknown step \"{}\"", key));
        // Flushed after each step, so a program reading the output sees each result at once, and a
        // crash in a later step does not lose the earlier lines.
        out.flush();
    }
    return run.status;
}

}  // namespace app
