#pragma once
// The device culture in the browser: the language from navigator.language, the date text from
// Intl.DateTimeFormat.
#include <string>
#include <string_view>

#include "engine/locale.hpp"

namespace engine {

class IntlLocale final : public Locale {
public:
    // Starts from navigator.language, as a locale code: "ja-JP" reads "ja_JP".
    IntlLocale();
    std::string localeCode() const override { return m_code; }
    void setLocaleCode(std::string_view code) override { m_code = std::string(code); }
    // The weekday, month and year parts of a full date in the locale, joined by colons. With the day
    // present the month is the format-context name (Russian "июня"), as ICU's "MMMM" gives; where the
    // locale writes that month as a number ("6" in Japanese) the stand-alone name ("6月") is taken.
    std::string dateText(const LocalDateTime& when) const override;

    // "ja-JP" -> "ja_JP", "zh-Hant-TW" -> "zh_Hant_TW"; an empty tag reads "en_US".
    static std::string codeFromLanguageTag(std::string_view tag);
    // The other way, for Intl: "es_ES.UTF-8" -> "es-ES"; "C" and "POSIX" read "en-US".
    static std::string languageTagFromCode(std::string_view code);

private:
    std::string m_code;
};

}  // namespace engine
