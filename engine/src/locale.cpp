/*
 * Turns a locale name reported by the system into one value of a fixed language list, gives each
 * value a printable name, and reads strict local date-times. A locale is cut down to its language
 * code, lower-cased and looked up in a table; for Chinese alone the next subtag is read as well.
 * Date text goes through shape, digit and calendar checks in that order, each relying on the one
 * before. Bad input is reported through the return value, and the functions keep no state between
 * calls.
 */
#include "engine/locale.hpp"

#include <cctype>
#include <chrono>
#include <utility>

namespace engine {

namespace {

// The cast matters: std::tolower is undefined for negative values other than EOF, and a byte above
// 127 is negative where char is signed.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// ISO 639 codes (and the old ones some systems still report) of the languages in the fixed list.
constexpr std::pair<std::string_view, SystemLanguage> kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},     {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"mo", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
    {"c", SystemLanguage::English},     {"posix", SystemLanguage::English},
};

// Empty text is refused, as are signs and spaces, so a true result is what toInt needs as its
// precondition.
bool isDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// Works left to right: "07" gives 0, then 0 * 10 + 7 = 7. It checks neither digits nor overflow,
// so callers run isDigits first and pass short text; the longest passed here is a four-digit year.
int toInt(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

}  // namespace

// "pt_BR.UTF-8" is cut to "pt_BR", its language part is "pt", and the result is Portuguese. An
// empty name gives English, while a code that is not in the table gives Unknown, so callers can
// tell the two apart.
SystemLanguage systemLanguageFromLocale(std::string_view locale) {
    // POSIX names carry a charset and a modifier ("de_DE.UTF-8@euro") that say nothing of the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Also reached for a name that is only a suffix, such as ".UTF-8", because the cut above
    // leaves nothing of it.
    if (locale.empty()) return SystemLanguage::English;

    // Accepts both the POSIX underscore and the hyphen of language tags. With neither, end is npos
    // and substr takes the whole name.
    size_t end = locale.find_first_of("_-");
    std::string language = lowerAscii(locale.substr(0, end));
    SystemLanguage result = SystemLanguage::Unknown;
    // Codes are compared whole, so the three-letter "eng" does not match "en" and stays Unknown.
    // "C" and "POSIX" are found because the name is lower-cased first.
    for (const auto& [code, lang] : kLanguageCodes) {
        if (code == language) {
            result = lang;
            break;
        }
    }
    // The npos test has to come before end + 1 is used: npos + 1 wraps to 0, and the language code
    // would be read again as the script.
    if (result != SystemLanguage::Chinese || end == std::string_view::npos) return result;

    // Only a script subtag right after the language splits Chinese; a region alone ("zh_TW") does not.
    std::string_view rest = locale.substr(end + 1);
    // For "zh-Hant-TW" rest is "Hant-TW" and script is "hant". For "zh_CN" script is "cn", which
    // matches neither test and falls through to plain Chinese.
    std::string script = lowerAscii(rest.substr(0, rest.find_first_of("_-")));
    if (script == "hans") return SystemLanguage::ChineseSimplified;
    if (script == "hant") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// switch has no default, which lets a compiler warn when a new enum value has no case; the last
// return serves values outside the enum.
const char* systemLanguageName(SystemLanguage lang) {
    switch (lang) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::Afrikaans: return "Afrikaans";
    case SystemLanguage::Arabic: return "Arabic";
    case SystemLanguage::Basque: return "Basque";
    case SystemLanguage::Belarusian: return "Belarusian";
    case SystemLanguage::Bulgarian: return "Bulgarian";
    case SystemLanguage::Catalan: return "Catalan";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Czech: return "Czech";
    case SystemLanguage::Danish: return "Danish";
    case SystemLanguage::Dutch: return "Dutch";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Estonian: return "Estonian";
    case SystemLanguage::Faroese: return "Faroese";
    case SystemLanguage::Finnish: return "Finnish";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Greek: return "Greek";
    case SystemLanguage::Hebrew: return "Hebrew";
    case SystemLanguage::Hungarian: return "Hungarian";
    case SystemLanguage::Icelandic: return "Icelandic";
    case SystemLanguage::Indonesian: return "Indonesian";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Latvian: return "Latvian";
    case SystemLanguage::Lithuanian: return "Lithuanian";
    case SystemLanguage::Norwegian: return "Norwegian";
    case SystemLanguage::Polish: return "Polish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Romanian: return "Romanian";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::SerboCroatian: return "SerboCroatian";
    case SystemLanguage::Slovak: return "Slovak";
    case SystemLanguage::Slovenian: return "Slovenian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Swedish: return "Swedish";
    case SystemLanguage::Thai: return "Thai";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Vietnamese: return "Vietnamese";
    }
    return "Unknown";
}

// Writes out only on success, so a caller's earlier value survives a false result. The length is
// tested first, which keeps the fixed indexes in range.
bool parseLocalDateTime(std::string_view text, LocalDateTime& out) {
    // Exactly "YYYY-MM-DDTHH:MM:SS"; anything longer or shorter is a typo worth reporting.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return false;
    // The offsets step over the separators at 4, 7, 10, 13 and 16, leaving year, month, day, hour,
    // minute and second.
    std::string_view parts[] = {text.substr(0, 4),  text.substr(5, 2),  text.substr(8, 2),
                                text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
    for (std::string_view p : parts)
        if (!isDigits(p)) return false;
    LocalDateTime t;
    t.year = toInt(parts[0]);
    t.month = toInt(parts[1]);
    t.day = toInt(parts[2]);
    t.hour = toInt(parts[3]);
    t.minute = toInt(parts[4]);
    t.second = toInt(parts[5]);
    // The calendar type knows month lengths and leap years: 2024-02-29 is ok, 2023-02-29 and month
    // 13 are not.
    const std::chrono::year_month_day date{std::chrono::year{t.year} / std::chrono::month{unsigned(t.month)} /
                                           std::chrono::day{unsigned(t.day)}};
    // Year 0 is valid to chrono, so it needs its own test. The time fields hold digits only and
    // cannot be negative, so upper bounds are enough; a leap second written as 60 is refused.
    if (t.year < 1 || !date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    out = t;
    return true;
}

}  // namespace engine
