#pragma once
// The device's language and clock.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The system language as a platform reports it: one value of a fixed list. Plain Chinese is its own
// value; a locale that names a script reports ChineseSimplified or ChineseTraditional.
enum class SystemLanguage {
    Unknown, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, ChineseSimplified,
    ChineseTraditional, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German,
    Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian,
    Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
    Swedish, Thai, Turkish, Ukrainian, Vietnamese
};

// Maps a locale code ("es_ES", "zh_Hant_TW", "pt-BR", "C") to the system language.
SystemLanguage systemLanguageFromLocale(std::string_view locale);
const char* systemLanguageName(SystemLanguage lang);

// Local date and time, as the device clock gives it.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Parses "YYYY-MM-DDTHH:MM:SS"; false if malformed or out of range.
bool parseLocalDateTime(std::string_view text, LocalDateTime& out);

class Locale {
public:
    virtual ~Locale() = default;
    // The locale code of the device ("en_US", "ja_JP"); "--lang" or a test may override it.
    virtual std::string localeCode() const = 0;
    virtual void setLocaleCode(std::string_view code) = 0;
    SystemLanguage systemLanguage() const { return systemLanguageFromLocale(localeCode()); }
    // The full weekday name, the full month name and the year (at least three digits), joined by
    // colons, in the device culture: "Monday:June:2024".
    virtual std::string dateText(const LocalDateTime& when) const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    // Seconds since the epoch, for scheduling.
    virtual int64_t epochSeconds() const = 0;
    // From now on the clock reads `when` and runs on from there.
    virtual void set(const LocalDateTime& when) = 0;
};

}  // namespace engine
