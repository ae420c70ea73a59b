#pragma once
// What the components tell the layout check about the texts they write (possibleTexts).
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

// The widest text a 32-bit count shows (coins, records, scores, kills).
inline constexpr std::string_view kWidestCount = "2147483647";

// Hands `text` to the check for the element `ref` names; an unset reference shows nothing.
inline void offerText(const engine::TextSink& sink, const engine::ComponentRef<engine::Text>& ref, std::string_view text) {
    if (const engine::Text* t = ref.get()) sink(*t, std::string(text));
}

}  // namespace game
