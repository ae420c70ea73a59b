#pragma once
// The layout check: every text element of every scene, in each of the eleven game languages and
// the English fallback, with every text the game may show there (each number at its widest), laid
// out with a back end's font as the drawing does. It reports each text that does not fit its
// rectangle at its smallest size and each one with characters the font lacks.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content.hpp"
#include "engine/text_layout.hpp"

namespace app {

struct LayoutCheckSummary {
    int scenes = 0;
    int elements = 0;  // text elements looked at
    int cases = 0;     // texts laid out (element, language, text)
    int problems = 0;
};

// The device languages checked, as locale codes: the eleven in their order, then Catalan, which
// is none of them and so shows the English fallback.
const std::vector<std::string>& layoutCheckLanguages();

// Loads each scene of `content` into a world of its own (an in-memory store holding the widest
// values the scenes show), and hands `report` one JSON object per problem.
LayoutCheckSummary checkLayout(engine::Content& content, engine::TextMetrics& metrics,
                               const std::function<void(const nlohmann::json&)>& report);

// The summary as the check prints it last: {"summary": {"scenes", "languages", "elements", "cases",
// "problems"}}.
nlohmann::json layoutCheckSummaryLine(const LayoutCheckSummary& s);

}  // namespace app
