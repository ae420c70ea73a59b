#include "intl_locale.hpp"

#include <emscripten.h>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "js_string.hpp"

namespace engine {

namespace {

EM_JS(char*, pyx_navigator_language, (), {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    const n = lengthBytesUTF8(tag) + 1;
    const p = _malloc(n);
    stringToUTF8(tag, p, n);
    return p;
});

// Empty when Intl does not know the locale or cannot format.
EM_JS(char*, pyx_intl_date_text, (const char* tag, int year, int month, int day), {
    let text = "";
    try {
        let locale = UTF8ToString(tag);
        // A tag Intl refuses ("xx-YY-junk") still has a language it may know.
        try {
            new Intl.DateTimeFormat(locale);
        } catch (e) {
            locale = locale.split("-")[0];
        }
        // The fields are a local date already: any fixed zone carries them through if the formatter
        // uses the same one, and UTC has no daylight-saving gaps.
        const date = new Date(Date.UTC(year, month - 1, day, 12, 0, 0));
        if (year >= 0 && year < 100) date.setUTCFullYear(year);
        const full = new Intl.DateTimeFormat(locale, {
            weekday: "long", day: "numeric", month: "long", year: "numeric", timeZone: "UTC"
        });
        const part = {};
        for (const p of full.formatToParts(date)) {
            if ((p.type === "weekday" || p.type === "month" || p.type === "year") && !(p.type in part))
                part[p.type] = p.value;
        }
        let monthName = part.month || "";
        if (/^[0-9]+$/.test(monthName)) {
            monthName = new Intl.DateTimeFormat(locale, {month: "long", timeZone: "UTC"}).format(date);
        }
        let yearText = part.year || "";
        // At least three digits, as the desktop's pattern writes the year.
        if (/^[0-9]+$/.test(yearText) && yearText.length < 3) yearText = yearText.padStart(3, "0");
        text = [part.weekday || "", monthName, yearText].join(":");
    } catch (e) {
        text = "";
    }
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

}  // namespace

IntlLocale::IntlLocale() : m_code(codeFromLanguageTag(takeJsString(pyx_navigator_language()))) {}

std::string IntlLocale::codeFromLanguageTag(std::string_view tag) {
    if (tag.empty()) return "en_US";
    std::string code(tag);
    for (char& c : code)
        if (c == '-') c = '_';
    return code;
}

std::string IntlLocale::languageTagFromCode(std::string_view code) {
    std::string tag(code.substr(0, code.find_first_of(".@")));
    if (tag.empty() || tag == "C" || tag == "POSIX") return "en-US";
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

std::string IntlLocale::dateText(const LocalDateTime& when) const {
    const std::string tag = languageTagFromCode(m_code);
    std::string text = takeJsString(pyx_intl_date_text(tag.c_str(), when.year, when.month, when.day));
    if (text.empty())
        Log::warnOnce(fmt::format("locale.date:{}", m_code), fmt::format("cannot format dates for locale \"{}\"", m_code));
    return text;
}

}  // namespace engine
