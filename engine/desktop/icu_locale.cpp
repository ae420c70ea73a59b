#include "icu_locale.hpp"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

#include <fmt/format.h>

#include "engine/log.hpp"

namespace engine {

IcuLocale::IcuLocale() : m_code(icu::Locale::getDefault().getName()) {}

std::string IcuLocale::dateText(const LocalDateTime& when) const {
    // createCanonical turns POSIX names ("es_ES.UTF-8", "C") and '-' separators into ICU ids.
    icu::Locale locale = icu::Locale::createCanonical(m_code.c_str());
    UErrorCode status = U_ZERO_ERROR;

    // The fields are local time already, so any fixed zone carries them through unchanged as long as
    // the formatter uses the same one; GMT has no daylight-saving gaps that could shift an hour.
    const icu::TimeZone& zone = *icu::TimeZone::getGMT();
    icu::GregorianCalendar calendar(zone, status);
    calendar.clear();
    calendar.set(when.year, when.month - 1, when.day, when.hour, when.minute, when.second);
    UDate date = calendar.getTime(status);

    icu::SimpleDateFormat format(icu::UnicodeString(u"EEEE:MMMM:yyy"), locale, status);
    if (U_FAILURE(status)) {
        Log::warnOnce(fmt::format("locale.date:{}", m_code),
                      fmt::format("cannot format dates for locale \"{}\" ({})", m_code, u_errorName(status)));
        return {};
    }
    format.setTimeZone(zone);
    icu::UnicodeString text;
    format.format(date, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace engine
