#pragma once
// The game's eleven languages, always in this order, which is also the column order of every
// localised text table.
#include <array>
#include <string_view>

#include "engine/locale.hpp"

namespace game {

enum class GameLanguage { Spanish, English, Portuguese, French, Italian, German, Japanese, Indonesian, Korean, Chinese, Russian };

constexpr int kLanguageCount = 11;

// Eleven-language rule: the first of the eleven equal to the device language, else English.
GameLanguage resolveGameLanguage(engine::SystemLanguage device);
// Six-language rule (the reminder): Spanish, English, Portuguese, French, Italian, German, else English.
GameLanguage resolveReminderLanguage(engine::SystemLanguage device);

// The language of the device at this moment.
GameLanguage currentGameLanguage();
GameLanguage currentReminderLanguage();

// The language's BCP 47 tag ("es", "ja", ...), for a page or a screen reader to know the text's language.
std::string_view languageTag(GameLanguage lang);

// A text table row: one text per language in the order above.
using LocalizedText = std::array<std::string_view, kLanguageCount>;
inline std::string_view pick(const LocalizedText& row, GameLanguage lang) { return row[size_t(lang)]; }

}  // namespace game
