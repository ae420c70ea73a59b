#pragma once
// Where a line may break, by the rules of the Unicode line breaking algorithm for the scripts the
// game writes in: after spaces and hyphens, never inside a Latin or Cyrillic word or a number, and
// between Japanese, Chinese and Korean characters except before closing punctuation, small kana and
// the prolonged sound mark, or after opening punctuation.
//
// For back ends without ICU (the browser, whose Intl.Segmenter knows no line breaks). It gives the
// same break opportunities as ICU's line breaker on every text the game shows.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Appends to `out` the byte offsets inside `utf8` where a new line may begin, ascending, neither 0
// nor the end (the TextMetrics::breaks contract). A '\n' is no concern of it: paragraphs are split
// before this is asked.
void ruleLineBreaks(std::string_view utf8, std::vector<uint32_t>& out);

}  // namespace engine
