#pragma once
#include <string>
#include <string_view>

#include "engine/locale.hpp"

namespace engine {

// The device culture through ICU. The code starts as ICU's default locale, which follows LC_ALL, then
// LC_MESSAGES, then LANG (unset or "C" gives en_US_POSIX, that is English).
class IcuLocale final : public Locale {
public:
    IcuLocale();
    std::string localeCode() const override { return m_code; }
    // Takes "es", "ja_JP", "pt-BR" or a POSIX name such as "de_DE.UTF-8".
    void setLocaleCode(std::string_view code) override { m_code = std::string(code); }
    // UTF-8; the locale's own calendar decides the year (a Thai device counts Buddhist years). Empty
    // when ICU cannot format, which it logs once.
    std::string dateText(const LocalDateTime& when) const override;

private:
    std::string m_code;
};

}  // namespace engine
