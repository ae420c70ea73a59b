/*
 * Turns the device's language into one of the game's by searching a fixed table, where the
 * position found is itself the result. The current-language functions ask the world's locale
 * afresh on each call, so a world must exist by then.
 */
#include "core/language.hpp"

#include "engine/world.hpp"

namespace game {

namespace {
using engine::SystemLanguage;
// Must stay in GameLanguage order, because an index here is cast straight to the enum.
constexpr std::array<SystemLanguage, kLanguageCount> kOrder = {
    SystemLanguage::Spanish, SystemLanguage::English,  SystemLanguage::Portuguese, SystemLanguage::French,
    SystemLanguage::Italian, SystemLanguage::German,   SystemLanguage::Japanese,   SystemLanguage::Indonesian,
    SystemLanguage::Korean,  SystemLanguage::Chinese,  SystemLanguage::Russian};

// Only the first count entries are searched: with 6, Japanese at index 6 is never reached and
// gives English.
GameLanguage firstOf(SystemLanguage device, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (kOrder[i] == device) return GameLanguage(i);
    return GameLanguage::English;
}
}  // namespace

GameLanguage resolveGameLanguage(SystemLanguage device) { return firstOf(device, kOrder.size()); }
GameLanguage resolveReminderLanguage(SystemLanguage device) { return firstOf(device, 6); }

std::string_view languageTag(GameLanguage lang) {
    static constexpr std::array<std::string_view, kLanguageCount> kTags = {"es", "en", "pt", "fr", "it", "de",
                                                                           "ja", "id", "ko", "zh", "ru"};
    return kTags[size_t(lang)];
}

GameLanguage currentGameLanguage() {
    return resolveGameLanguage(engine::World::current()->locale().systemLanguage());
}

GameLanguage currentReminderLanguage() {
    return resolveReminderLanguage(engine::World::current()->locale().systemLanguage());
}

}  // namespace game
