/*
 * Checks how a locale code is found, mapped to a language and turned into date text, how a
 * date-time string is parsed, and how two clocks keep time. Many tests walk a table of inputs and
 * results and name the failing row in the message. The default locale needs more: the test program
 * starts itself again with a changed environment, and a static initializer in that second process
 * prints the code and ends before a test can run. Tests that compare with running time allow a
 * difference of two seconds.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "engine/desktop/icu_locale.hpp"
#include "engine/desktop/system_clock.hpp"
#include "engine/settable_clock.hpp"
#include "engine/locale.hpp"

using engine::LocalDateTime;
using engine::SystemLanguage;

namespace engine {
// Found by argument lookup from inside GoogleTest's macros.
static bool operator==(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

// Lets a failed EXPECT_EQ print the fields instead of raw bytes. Nothing is padded, so five
// seconds past midnight on 3 June 2024 reads 2024-6-3T0:0:5.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& os, const LocalDateTime& t) {
    return os << t.year << '-' << t.month << '-' << t.day << 'T' << t.hour << ':' << t.minute << ':'
              << t.second;
}
}  // namespace engine

namespace {

// ICU reads the environment once per process, so each environment needs a process of its own: started
// with this variable set, the test program only prints the default locale code and ends.
const bool kReportsDefaultLocale = [] {
    // In an ordinary run the variable is absent, and the tests go on as usual.
    if (!std::getenv("PYXALO_REPORT_DEFAULT_LOCALE")) return false;
    std::fputs(engine::IcuLocale().localeCode().c_str(), stdout);
    // _exit does not flush stdio, and a pipe is fully buffered, so without this the parent would
    // read nothing.
    std::fflush(stdout);
    // Ends the process before main, so no GoogleTest output gets mixed into the code the parent
    // reads.
    _exit(0);
}();

// Runs this same program with the given locale variables and returns what it wrote to standard
// output. The child changes its own copy of the environment, so one case cannot influence the
// next.
std::string defaultLocaleUnder(const std::vector<std::pair<const char*, const char*>>& vars) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        // Clears what the machine running the tests has set, so an empty list of variables really
        // means no locale setting.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "LC_CTYPE"}) unsetenv(name);
        for (const auto& [name, value] : vars) setenv(name, value, 1);
        setenv("PYXALO_REPORT_DEFAULT_LOCALE", "1", 1);
        // Must come before execl: open descriptors survive it, so the new program's standard
        // output is the pipe.
        dup2(fds[1], STDOUT_FILENO);
        // On Linux this path is the running binary itself. A fork alone would not do, since the
        // child would inherit whatever ICU had already read; a new image starts afresh with the
        // variables set above.
        execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
        // Reached only when execl fails. Ending here keeps the child from going on with the
        // parent's tests.
        _exit(127);
    }
    // While the parent still held a write end, read would never report end of file and the loop
    // below would hang.
    close(fds[1]);
    std::string code;
    char buf[128];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) code.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    // Collects the ended child so it does not stay as a zombie. Waiting only after the pipe is
    // drained means the child cannot be stuck on a full one.
    waitpid(pid, &status, 0);
    return code;
}

// LC_ALL beats LC_MESSAGES, which beats LANG: the row that sets all three to ja, de and es expects
// Japanese. LANGUAGE has no say, so fr there still leaves Spanish from LANG.
TEST(IcuLocaleTest, DefaultFollowsLcAllThenLcMessagesThenLang) {
    const struct {
        std::vector<std::pair<const char*, const char*>> vars;
        SystemLanguage expected;
    } cases[] = {
        {{}, SystemLanguage::English},
        {{{"LANG", "C"}}, SystemLanguage::English},
        {{{"LANG", "es_ES.UTF-8"}}, SystemLanguage::Spanish},
        {{{"LANG", "es_ES.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, SystemLanguage::German},
        {{{"LANG", "es_ES"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "ja_JP.UTF-8"}}, SystemLanguage::Japanese},
        {{{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "fr"}}, SystemLanguage::Spanish},
        {{{"LANG", "zh_TW.UTF-8"}}, SystemLanguage::Chinese},
    };
    for (const auto& c : cases) {
        std::string code = defaultLocaleUnder(c.vars);
        std::string env;
        for (const auto& [name, value] : c.vars) env += std::string(name) + "=" + value + " ";
        // The std::string on one side makes this compare text; two C strings would be compared by
        // address.
        EXPECT_EQ(engine::systemLanguageName(engine::systemLanguageFromLocale(code)),
                  std::string(engine::systemLanguageName(c.expected)))
            << "environment: " << env << "default code: \"" << code << "\"";
    }
}

// Letter case, the separator and any encoding or @ suffix must not matter, while the whole
// language subtag must match: "esperanto" begins with "es" but is not Spanish. The old codes "in"
// and "iw" count as Indonesian and Hebrew. C, POSIX and an empty code mean English, but a code
// that is merely unrecognized gives Unknown.
TEST(SystemLanguageTest, LocaleCodesMapToTheLanguageSubtag) {
    const struct {
        const char* code;
        SystemLanguage expected;
    } cases[] = {
        {"es_ES", SystemLanguage::Spanish},
        {"ES", SystemLanguage::Spanish},
        {"en_GB", SystemLanguage::English},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en_US_POSIX", SystemLanguage::English},
        {"pt_BR", SystemLanguage::Portuguese},
        {"pt-PT", SystemLanguage::Portuguese},
        {"fr_CA", SystemLanguage::French},
        {"it", SystemLanguage::Italian},
        {"de_DE@euro", SystemLanguage::German},
        {"de_AT.ISO-8859-15@euro", SystemLanguage::German},
        {"ja_JP", SystemLanguage::Japanese},
        {"id_ID", SystemLanguage::Indonesian},
        {"in_ID", SystemLanguage::Indonesian},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"ru_RU", SystemLanguage::Russian},
        {"ca_ES", SystemLanguage::Catalan},
        {"ca_ES@valencia", SystemLanguage::Catalan},
        {"nl_NL", SystemLanguage::Dutch},
        {"nb_NO", SystemLanguage::Norwegian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"sr_Latn_RS", SystemLanguage::SerboCroatian},
        // Only a script subtag splits Chinese; the region never does.
        {"zh", SystemLanguage::Chinese},
        {"zh_CN", SystemLanguage::Chinese},
        {"zh_TW", SystemLanguage::Chinese},
        {"zh_HK.UTF-8", SystemLanguage::Chinese},
        {"zh_Hans", SystemLanguage::ChineseSimplified},
        {"zh_Hans_CN", SystemLanguage::ChineseSimplified},
        {"zh-hans-SG", SystemLanguage::ChineseSimplified},
        {"zh_Hant_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
        {"esperanto", SystemLanguage::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::systemLanguageName(engine::systemLanguageFromLocale(c.code)),
                  std::string(engine::systemLanguageName(c.expected)))
            << "locale \"" << c.code << "\"";
}

// Walks the enum by number; the set drops repeats, so two languages sharing a name make it too
// small.
TEST(SystemLanguageTest, EveryLanguageHasItsOwnName) {
    std::set<std::string> names;
    for (int i = int(SystemLanguage::Unknown); i <= int(SystemLanguage::Vietnamese); ++i)
        names.insert(engine::systemLanguageName(SystemLanguage(i)));
    // Holds when Unknown is 0. A language added after Vietnamese is not covered until both bounds
    // are moved.
    EXPECT_EQ(names.size(), size_t(SystemLanguage::Vietnamese) + 1);
    EXPECT_STREQ(engine::systemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
}

// Each field has a fixed width and a range. 2000 is a leap year because 400 divides it, 1900 is
// not, and hour 24 and second 60 are refused. The row with "+024" catches a number reader that
// accepts a sign.
TEST(ParseLocalDateTimeTest, AcceptsOnlyRealDatesInTheOneFormat) {
    const struct {
        const char* text;
        bool ok;
        LocalDateTime expected;
    } cases[] = {
        {"2024-06-03T10:15:30", true, {2024, 6, 3, 10, 15, 30}},
        {"2024-02-29T00:00:00", true, {2024, 2, 29, 0, 0, 0}},
        {"2000-02-29T23:59:59", true, {2000, 2, 29, 23, 59, 59}},
        {"2023-02-29T00:00:00", false, {}},
        {"1900-02-29T00:00:00", false, {}},
        {"2024-04-31T00:00:00", false, {}},
        {"2024-13-01T00:00:00", false, {}},
        {"2024-00-10T00:00:00", false, {}},
        {"2024-06-00T00:00:00", false, {}},
        {"2024-06-03T24:00:00", false, {}},
        {"2024-06-03T10:60:00", false, {}},
        {"2024-06-03T10:15:60", false, {}},
        {"2024-06-03 10:15:30", false, {}},
        {"2024-6-3T10:15:30", false, {}},
        {"2024-06-03T10:15:30Z", false, {}},
        {"2024-06-03", false, {}},
        {"2024-06-0xT10:15:30", false, {}},
        {"+024-06-03T10:15:30", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // A date no row uses, so a refused text that still wrote some of the fields would show.
        LocalDateTime out{1999, 9, 9, 9, 9, 9};
        EXPECT_EQ(engine::parseLocalDateTime(c.text, out), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(out, c.expected) << c.text;
        else
            EXPECT_EQ(out, (LocalDateTime{1999, 9, 9, 9, 9, 9})) << "left unchanged: " << c.text;
    }
}

TEST(IcuLocaleTest, DateTextInTheDeviceCulture) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"en_US", "Monday:June:2024"},
        {"en_US_POSIX", "Monday:June:2024"},
        {"C", "Monday:June:2024"},
        {"es", "lunes:junio:2024"},
        {"es_ES.UTF-8", "lunes:junio:2024"},
        {"pt-BR", "segunda-feira:junho:2024"},
        {"ru_RU", "понедельник:июня:2024"},  // the month as it reads inside a date
        {"ja_JP", "月曜日:6月:2024"},
        {"de_DE", "Montag:Juni:2024"},
    };
    // One object serves all rows, so each new code has to replace whatever was set up for the one
    // before.
    engine::IcuLocale locale;
    for (const auto& c : cases) {
        locale.setLocaleCode(c.code);
        // The code comes back exactly as given, with its suffix or hyphen, not in a normalized
        // form.
        EXPECT_EQ(locale.localeCode(), c.code);
        EXPECT_EQ(locale.dateText({2024, 6, 3, 12, 0, 0}), c.expected) << c.code;
    }
}

// A time zone conversion on the way would move midnight or the last second into a neighbouring
// day, for example 3 June to Sunday.
TEST(IcuLocaleTest, DateTextTakesTheFieldsAsGivenAtBothEndsOfTheDay) {
    engine::IcuLocale locale;
    locale.setLocaleCode("en_US");
    EXPECT_EQ(locale.dateText({2024, 6, 3, 0, 0, 0}), "Monday:June:2024");
    EXPECT_EQ(locale.dateText({2024, 6, 3, 23, 59, 59}), "Monday:June:2024");
    EXPECT_EQ(locale.dateText({2024, 12, 31, 23, 59, 59}), "Tuesday:December:2024");
    EXPECT_EQ(locale.dateText({2025, 1, 1, 0, 0, 0}), "Wednesday:January:2025");
}

// Today's date is written on the thread that opens ICU; asked for, it reads as when it is worked
// out on demand, at any time of the day.
TEST(IcuLocaleTest, TodayWrittenAtOpeningReadsAsOnDemand) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so June 2024 arrives as 124 and 5.
    const engine::LocalDateTime morning{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 1};
    const engine::LocalDateTime evening{morning.year, morning.month, morning.day, 23, 59, 59};
    engine::IcuLocale early("ru_RU", true);
    // Opened with another code and switched afterwards, so its Russian text has to be worked out
    // on demand and can serve as the reference.
    engine::IcuLocale late("en_US");
    late.setLocaleCode("ru_RU");
    EXPECT_EQ(early.localeCode(), "ru_RU");
    const std::string text = late.dateText(morning);
    // Two empty texts would also be equal, so the reference must hold something.
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(early.dateText(evening), text);
    EXPECT_EQ(early.dateText(morning), text);
    // Text prepared for the old code must not survive the switch.
    early.setLocaleCode("de_DE");
    late.setLocaleCode("de_DE");
    EXPECT_EQ(early.dateText(morning), late.dateText(evening));
}

TEST(IcuLocaleTest, LanguageFollowsTheCode) {
    engine::IcuLocale locale;
    locale.setLocaleCode("ja_JP");
    EXPECT_EQ(locale.systemLanguage(), SystemLanguage::Japanese);
    locale.setLocaleCode("zh_Hant_TW");
    EXPECT_EQ(locale.systemLanguage(), SystemLanguage::ChineseTraditional);
}

TEST(SettableClockTest, RunsOnlyWhenAdvanced) {
    engine::SettableClock clock({2024, 6, 3, 23, 59, 58});
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 6, 3, 23, 59, 58}));
    const int64_t start = clock.epochSeconds();
    EXPECT_EQ(start, 1717459198);  // the fields read as UTC

    // 1/60 has no exact binary form, so sixty steps may not add up to exactly 1, yet a whole
    // second must be counted.
    for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 6, 3, 23, 59, 59})) << "sixty frames are one second";
    clock.advance(1.0);
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 6, 4, 0, 0, 0}));
    EXPECT_EQ(clock.epochSeconds(), start + 2);

    // 4 June is day 156 of a leap year; 210 days later is day 366, 31 December.
    clock.advance(24 * 3600.0 * 210);
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 12, 31, 0, 0, 0}));
    clock.advance(24 * 3600.0);
    EXPECT_EQ(clock.now(), (LocalDateTime{2025, 1, 1, 0, 0, 0}));
}

TEST(SettableClockTest, SetRestartsFromTheNewTime) {
    engine::SettableClock clock({2024, 6, 3, 0, 0, 0});
    clock.advance(100.5);
    clock.set({2024, 2, 28, 23, 59, 59});
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 2, 28, 23, 59, 59}));
    clock.advance(1);
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
}

TEST(SettableClockTest, ReadsItsFieldsAsUtcOnEitherSideOfTheEpoch) {
    struct Case {
        LocalDateTime at;
        int64_t epoch;
    };
    // One second before 1970 needs division that rounds down: day -1 and second 86399, not day 0.
    // The rows for 2100 and year 1 do not fit in a signed 32-bit count.
    for (const Case& c : {Case{{1970, 1, 1, 0, 0, 0}, 0}, Case{{1969, 12, 31, 23, 59, 59}, -1},
                          Case{{2000, 2, 29, 12, 0, 0}, 951825600}, Case{{2100, 3, 1, 0, 0, 0}, 4107542400},
                          Case{{1, 1, 1, 0, 0, 0}, -62135596800}}) {
        engine::SettableClock clock(c.at);
        EXPECT_EQ(clock.epochSeconds(), c.epoch) << c.at.year;
        EXPECT_EQ(clock.now(), c.at) << c.at.year;
    }
    // 100 divides 2100 but 400 does not, so 28 February is followed by 1 March.
    engine::SettableClock clock({2100, 2, 28, 23, 59, 59});
    clock.advance(1);
    EXPECT_EQ(clock.now(), (LocalDateTime{2100, 3, 1, 0, 0, 0})) << "2100 is no leap year";
}

TEST(SettableClockTest, DefaultStartsAtTheRealTime) {
    engine::SettableClock clock;
    engine::SystemClock real;
    // The clocks are read one after the other, so a second may tick over in between.
    EXPECT_LE(std::llabs(clock.epochSeconds() - real.epochSeconds()), 2);
}

TEST(SystemClockTest, SetRunsOnFromThere) {
    engine::SystemClock clock;
    clock.set({2024, 6, 3, 12, 0, 0});
    LocalDateTime now = clock.now();
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.month, 6);
    EXPECT_EQ(now.day, 3);
    EXPECT_EQ(now.hour, 12);
    // This clock keeps running after set, so the time may already be 12:00:01, which counts as 1
    // here.
    EXPECT_LE(now.minute * 60 + now.second, 2);
}

}  // namespace
