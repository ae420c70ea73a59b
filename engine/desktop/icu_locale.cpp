#include "icu_locale.hpp"

#include <dlfcn.h>
#include <unicode/ucal.h>
#include <unicode/uclean.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <ctime>
#include <iterator>
#include <mutex>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "engine/log.hpp"

namespace engine {

namespace {

// ICU's C functions carry the library's version in their names (uloc_getDefault is a macro for
// uloc_getDefault_72); spelling them through the same macros finds the ones these headers declare.
#define PYXALO_ICU_TEXT2(x) #x
#define PYXALO_ICU_TEXT(x) PYXALO_ICU_TEXT2(x)

// ICU is opened for the moment it is asked something and closed again: linked for good, its
// libraries and data stay about 5.5 MB resident for a locale name and one date a day. Opening it
// takes under a millisecond here.
class Icu {
public:
    // One at a time: closing cleans ICU up for the whole process.
    Icu() : m_turn(turns()) {
        m_lib = dlopen("libicui18n.so." PYXALO_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
        if (!m_lib) {
            const char* why = dlerror();
            m_why = fmt::format("cannot open ICU ({})", why ? why : "?");
            return;
        }
        bool all = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(m_lib, name));
            all = all && fn != nullptr;
        };
        find(getDefault, PYXALO_ICU_TEXT(uloc_getDefault));
        find(canonicalize, PYXALO_ICU_TEXT(uloc_canonicalize));
        find(calOpen, PYXALO_ICU_TEXT(ucal_open));
        find(calClear, PYXALO_ICU_TEXT(ucal_clear));
        find(calSetDateTime, PYXALO_ICU_TEXT(ucal_setDateTime));
        find(calGetMillis, PYXALO_ICU_TEXT(ucal_getMillis));
        find(calClose, PYXALO_ICU_TEXT(ucal_close));
        find(datOpen, PYXALO_ICU_TEXT(udat_open));
        find(datFormat, PYXALO_ICU_TEXT(udat_format));
        find(datClose, PYXALO_ICU_TEXT(udat_close));
        find(toUtf8, PYXALO_ICU_TEXT(u_strToUTF8));
        find(errorName, PYXALO_ICU_TEXT(u_errorName));
        find(cleanup, PYXALO_ICU_TEXT(u_cleanup));
        if (!all) {
            m_why = "cannot open ICU (a function is missing from its library)";
            close();
        }
    }
    ~Icu() { close(); }
    Icu(const Icu&) = delete;
    Icu& operator=(const Icu&) = delete;

    explicit operator bool() const { return m_lib != nullptr; }
    const std::string& why() const { return m_why; }  // when it could not be opened

    decltype(&uloc_getDefault) getDefault = nullptr;
    decltype(&uloc_canonicalize) canonicalize = nullptr;
    decltype(&ucal_open) calOpen = nullptr;
    decltype(&ucal_clear) calClear = nullptr;
    decltype(&ucal_setDateTime) calSetDateTime = nullptr;
    decltype(&ucal_getMillis) calGetMillis = nullptr;
    decltype(&ucal_close) calClose = nullptr;
    decltype(&udat_open) datOpen = nullptr;
    decltype(&udat_format) datFormat = nullptr;
    decltype(&udat_close) datClose = nullptr;
    decltype(&u_strToUTF8) toUtf8 = nullptr;
    decltype(&u_errorName) errorName = nullptr;
    decltype(&u_cleanup) cleanup = nullptr;

private:
    void close() {
        if (!m_lib) return;
        // Its caches go first, or they would point into unmapped memory the next time it opens.
        if (cleanup) cleanup();
        dlclose(m_lib);
        m_lib = nullptr;
    }
    static std::mutex& turns() {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> m_turn;
    void* m_lib = nullptr;
    std::string m_why;
};

// The date as `code` writes it; empty with `warning` set when ICU cannot format it.
std::string formatDate(Icu& icu, const std::string& code, const LocalDateTime& when, std::string& warning) {
    UErrorCode status = U_ZERO_ERROR;
    // Canonical names turn POSIX ones ("es_ES.UTF-8", "C") and '-' separators into ICU ids.
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    icu.canonicalize(code.c_str(), locale, int32_t(sizeof locale) - 1, &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        locale[0] = '\0';
    }

    // The fields are local time already, so any fixed zone carries them through unchanged as long as
    // the formatter uses the same one; GMT has no daylight-saving gaps that could shift an hour.
    static const UChar kZone[] = u"GMT";
    UCalendar* calendar = icu.calOpen(kZone, -1, "en_US", UCAL_GREGORIAN, &status);
    UDate date = 0;
    if (U_SUCCESS(status)) {
        icu.calClear(calendar);
        icu.calSetDateTime(calendar, when.year, when.month - 1, when.day, when.hour, when.minute, when.second, &status);
        date = icu.calGetMillis(calendar, &status);
    }
    if (calendar) icu.calClose(calendar);

    static const UChar kPattern[] = u"EEEE:MMMM:yyy";
    UDateFormat* format = U_SUCCESS(status) ? icu.datOpen(UDAT_PATTERN, UDAT_PATTERN, locale, kZone, -1, kPattern, -1, &status)
                                            : nullptr;
    if (U_FAILURE(status) || !format) {
        warning = fmt::format("cannot format dates for locale \"{}\" ({})", code, icu.errorName(status));
        if (format) icu.datClose(format);
        return {};
    }
    UChar text[256];
    const int32_t n = icu.datFormat(format, date, text, int32_t(std::size(text)), nullptr, &status);
    icu.datClose(format);
    char utf8[1024];
    int32_t length = 0;
    if (U_SUCCESS(status)) icu.toUtf8(utf8, int32_t(sizeof utf8), &length, text, n, &status);
    if (U_FAILURE(status)) {
        warning = fmt::format("cannot format dates for locale \"{}\" ({})", code, icu.errorName(status));
        return {};
    }
    return std::string(utf8, size_t(length));
}

LocalDateTime today() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
}

bool sameDay(const LocalDateTime& a, const LocalDateTime& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

}  // namespace

IcuLocale::Opened IcuLocale::open(const std::string& code, bool writeToday) {
    Opened o;
    if (!code.empty() && !writeToday) {
        o.code = code;  // nothing to ask ICU yet
        return o;
    }
    Icu icu;
    if (!icu) {
        o.whyNoIcu = icu.why();
        o.code = code.empty() ? "en_US_POSIX" : code;
        return o;
    }
    const char* found = code.empty() ? icu.getDefault() : nullptr;
    o.code = !code.empty() ? code : found && *found ? found : "en_US_POSIX";
    if (!writeToday) return o;
    o.day = today();
    o.dayText = formatDate(icu, o.code, o.day, o.dayWarning);
    o.dayWritten = true;
    return o;
}

IcuLocale::IcuLocale(std::string code, bool writeToday) {
    try {
        m_opening = std::async(std::launch::async, [code, writeToday] { return open(code, writeToday); });
    } catch (const std::system_error&) {
        m_opened = open(code, writeToday);
        m_code = m_opened->code;
    }
}

IcuLocale::~IcuLocale() {
    if (m_opening.valid()) m_opening.wait();
}

void IcuLocale::ready() const {
    if (m_opened) return;
    m_opened = m_opening.get();
    m_code = m_opened->code;
    if (!m_opened->whyNoIcu.empty()) Log::warnOnce("icu-open", m_opened->whyNoIcu);
}

std::string IcuLocale::localeCode() const {
    ready();
    return m_code;
}

void IcuLocale::setLocaleCode(std::string_view code) {
    ready();
    m_code = std::string(code);
}

std::string IcuLocale::dateText(const LocalDateTime& when) const {
    ready();
    std::string warning, text;
    const Opened& o = *m_opened;
    if (o.dayWritten && o.code == m_code && sameDay(o.day, when)) {
        // The pattern reads only the date, so the day's text stands for any time of it.
        text = o.dayText;
        warning = o.dayWarning;
    } else {
        Icu icu;
        if (!icu) {
            Log::warnOnce("icu-open", icu.why());
            return {};
        }
        text = formatDate(icu, m_code, when, warning);
    }
    if (!warning.empty()) Log::warnOnce(fmt::format("locale.date:{}", m_code), warning);
    return text;
}

}  // namespace engine
