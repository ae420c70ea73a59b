#pragma once
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "engine/locale.hpp"

namespace engine {

// The device culture through ICU. The code starts as ICU's default locale, which follows LC_ALL, then
// LC_MESSAGES, then LANG (unset or "C" gives en_US_POSIX, that is English).
class IcuLocale final : public Locale {
public:
    // `code` empty: ICU's default locale. Opening ICU for it runs on another thread until the first
    // question; with `writeToday` that thread also writes today's date (what a menu asks first).
    explicit IcuLocale(std::string code = {}, bool writeToday = false);
    ~IcuLocale() override;
    IcuLocale(const IcuLocale&) = delete;
    IcuLocale& operator=(const IcuLocale&) = delete;
    std::string localeCode() const override;
    // Takes "es", "ja_JP", "pt-BR" or a POSIX name such as "de_DE.UTF-8".
    void setLocaleCode(std::string_view code) override;
    // UTF-8; the locale's own calendar decides the year (a Thai device counts Buddhist years). Empty
    // when ICU cannot format, which it logs once.
    std::string dateText(const LocalDateTime& when) const override;

private:
    // What opening ICU found: the code, and today's date as it writes it (worked out while ICU is
    // open anyway).
    struct Opened {
        std::string code;
        std::string whyNoIcu;
        bool dayWritten = false;
        LocalDateTime day;
        std::string dayText, dayWarning;
    };
    static Opened open(const std::string& code, bool writeToday);
    void ready() const;  // waits for the opening

    mutable std::future<Opened> m_opening;
    mutable std::optional<Opened> m_opened;
    mutable std::string m_code;
};

}  // namespace engine
