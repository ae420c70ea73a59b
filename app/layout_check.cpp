#include "app/layout_check.hpp"

#include <fmt/format.h>

#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "core/achievement_names.hpp"
#include "core/vocabulary.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/device.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/settable_clock.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"

namespace app {

using nlohmann::json;

namespace {

// The languages' codes without a platform behind them: the check reads no date.
class CheckLocale final : public engine::Locale {
public:
    std::string localeCode() const override { return m_code; }
    // checkLayout calls this through its own reference between passes, while the world keeps
    // reading the same object.
    void setLocaleCode(std::string_view c) override { m_code = std::string(c); }
    std::string dateText(const engine::LocalDateTime& t) const override { return fmt::format("{}:{}:{}", t.day, t.month, t.year); }

private:
    std::string m_code = "en";
};

// What the store holds for the check: counts at their widest, every achievement earned.
void widestStore(engine::Store& s) {
    using namespace game::keys;
    // INT32_MAX is 2147483647, ten digits, so a counter's text is measured at its longest.
    for (std::string_view key : {monedas, Record, Record2, Record3, virusDth}) s.setInt(key, INT32_MAX);
    for (const game::AchievementName& a : game::kAchievementNames) s.setInt(a.flag, 1);
    s.setInt(game::keys::logro, 5);
    s.setInt(game::keys::inicount, 1);
    s.setInt(game::keys::ShowCapsule, 1);
    s.setInt(game::keys::StadoSonido, 0);
    s.setInt(game::keys::StadoMusic, 0);
}

// The scenes' own log lines would bury the report; warnings and errors still go where they went.
class QuietGameLines {
public:
    QuietGameLines() {
        // The lambda captures this and reads m_previous at call time, so the object must stay
        // where it is until the destructor puts the old sink back; hence no copying.
        m_previous = engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level < engine::LogLevel::Warn) return;
            if (m_previous) m_previous(level, line);
            else std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        });
    }
    ~QuietGameLines() { engine::Log::setSink(std::move(m_previous)); }
    QuietGameLines(const QuietGameLines&) = delete;
    QuietGameLines& operator=(const QuietGameLines&) = delete;

private:
    engine::Log::Sink m_previous;
};

// Recurses up to the root and appends on the way back, so the root's name comes first, as in
// "Canvas/Panel/Label".
std::string pathOf(const engine::GameObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Pads to at least four hex digits: 0xE9 gives "U+00E9", and several code points are joined by
// single spaces.
std::string codePoints(const std::vector<char32_t>& cs) {
    std::string out;
    for (char32_t c : cs) out += fmt::format("{}U+{:04X}", out.empty() ? "" : " ", uint32_t(c));
    return out;
}

const char* overflowName(engine::TextOverflow o) {
    return o == engine::TextOverflow::Shrink ? "shrink" : o == engine::TextOverflow::Clip ? "clip" : "wrap";
}

// One decimal is enough for the report: 12.34 becomes 123.4, rounds to 123 and returns 12.3.
float round1(float v) { return float(std::lround(v * 10)) / 10; }

}  // namespace

const std::vector<std::string>& layoutCheckLanguages() {
    static const std::vector<std::string> codes = {"es", "en", "pt", "fr", "it", "de", "ja", "id", "ko", "zh", "ru", "ca"};
    return codes;
}

// The language count is taken from the list itself, so it includes the fallback entry; the other
// numbers come from the finished summary.
json layoutCheckSummaryLine(const LayoutCheckSummary& s) {
    return {{"summary", {{"scenes", s.scenes},
                         {"languages", layoutCheckLanguages().size()},
                         {"elements", s.elements},
                         {"cases", s.cases},
                         {"problems", s.problems}}}};
}

LayoutCheckSummary checkLayout(engine::Content& content, engine::TextMetrics& metrics,
                               const std::function<void(const json&)>& report) {
    // Declared first and so destroyed last: log lines written while the check's world is torn down
    // are still filtered.
    QuietGameLines quiet;
    // The check's world comes and goes beside a running game (the browser's page): references resolve
    // against the game's world again afterwards.
    engine::World* const outer = engine::World::current();
    // Declared before the world, so its destructor runs after the world's and the outer world ends
    // up current. With no outer world there is nothing to restore.
    struct Restore {
        engine::World* world;
        ~Restore() {
            if (world) world->makeCurrent();
        }
    } restore{outer};
    // Only engine pieces, so that the check runs on every platform (the browser's page too).
    engine::Services services;
    services.store = std::make_unique<engine::MemoryStore>();
    auto locale = std::make_unique<CheckLocale>();
    // The reference stays valid after the move below, since only ownership passes to services and
    // the object keeps its address.
    CheckLocale& lang = *locale;
    services.locale = std::move(locale);
    services.clock = std::make_unique<engine::SettableClock>(engine::LocalDateTime{2024, 6, 3, 12, 0, 0});
    services.device = std::make_unique<engine::NullDevice>();
    services.audio = std::make_unique<engine::NullAudio>();
    widestStore(*services.store);
    engine::World world(services, content, 1);

    LayoutCheckSummary sum;
    engine::TextLayout layout;
    std::vector<char32_t> missing;
    for (int scene = 0; scene < content.sceneCount(); ++scene) {
        // The previous scene left the last language of the list set; each scene is loaded under
        // the same one instead.
        lang.setLocaleCode("en");
        world.loadScene(scene);
        // loadScene only requests the scene; this frame carries the load out and gives the objects
        // a first update.
        world.stepFrame(1.0f / 60.0f);
        const std::string name = content.sceneName(scene);
        if (world.activeSceneIndex() != scene) {
            report({{"scene", name}, {"problem", "the scene does not load"}, {"error", world.loadError()}});
            ++sum.problems;
            continue;
        }
        ++sum.scenes;
        // A problem found in several languages is one line, naming them all.
        std::map<std::pair<std::string, std::string>, json> found;
        // Holds distinct elements for the whole scene, so a text element seen in twelve languages
        // counts once in elements but at least once per language in cases, if it has something to
        // draw.
        std::set<const engine::Text*> elements;
        for (const std::string& code : layoutCheckLanguages()) {
            lang.setLocaleCode(code);
            // A set, because the text an element holds now may also be among those that
            // possibleTexts offers; the pair is then laid out once.
            std::set<std::pair<const engine::Text*, std::string>> cases;
            const engine::TextSink sink = [&](const engine::Text& t, const std::string& text) { cases.insert({&t, text}); };
            world.forEachObject([&](engine::GameObject& o) {
                for (const auto& c : o.components()) {
                    // Components of every type are asked for possible texts, since a script may
                    // write into another object's text element. No frame runs after the language
                    // switch.
                    if (&c->type() == &engine::Text::staticType()) sink(static_cast<const engine::Text&>(*c), static_cast<const engine::Text&>(*c).text);
                    c->possibleTexts(sink);
                }
            });
            for (const auto& c : cases) {
                const engine::Text* t = c.first;  // named, not bound: lambdas below capture them
                const std::string& text = c.second;
                const auto* rt = t->gameObject().getComponent<engine::RectTransform>();
                if (!rt || text.empty()) continue;  // drawn nowhere, or nothing to draw
                elements.insert(t);
                ++sum.cases;
                const engine::TextFit fit = t->fit();
                // A rectangle's size may be negative; the layout needs plain lengths.
                const float w = std::abs(rt->size.x), h = std::abs(rt->size.y);
                engine::layoutText(&metrics, text, w, h, fit, layout);
                // The buffer is shared by all cases, so it is emptied before each one.
                missing.clear();
                metrics.missingGlyphs(text, fit.bold, missing);
                auto add = [&](const char* problem, json detail) {
                    // The first language to hit a problem creates the line with its measurements;
                    // later ones only add their code. The same text too wide in "es" and "pt" is
                    // one problem with langs ["es", "pt"].
                    json& line = found[{pathOf(t->gameObject()) + "\n" + problem, text}];
                    if (line.is_null()) {
                        line = {{"scene", name}, {"object", pathOf(t->gameObject())}, {"problem", problem}, {"text", text},
                                {"langs", json::array()}};
                        line.update(detail);
                    }
                    line["langs"].push_back(code);
                };
                if (!layout.fits)
                    add("does not fit", {{"box", {w, h}},
                                         {"minSize", fit.minSize},
                                         {"overflow", overflowName(fit.overflow)},
                                         {"needs", {round1(layout.width), round1(layout.height)}},
                                         {"lines", layout.lines.size()}});
                if (!missing.empty()) add("missing glyphs", {{"glyphs", codePoints(missing)}});
            }
        }
        sum.elements += int(elements.size());
        // The map is sorted by object path, problem and text, so the lines of a scene come out in
        // a stable order.
        for (auto& [key, line] : found) {
            report(line);
            ++sum.problems;
        }
    }
    return sum;
}

}  // namespace app
