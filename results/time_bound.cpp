/*
 * Turns a time given by the user into the text form used for the store's times. TimeBound tries
 * the relative form, then the absolute one; both give UTC milliseconds, which MillisText writes.
 * UtcText goes through MillisText too, so both kinds of text share one layout and can be compared
 * as text.
 */
#include "results/time_bound.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <regex>

namespace results {
namespace {

using Clock = std::chrono::system_clock;
// Times as the store keeps them, to the millisecond: these reach far beyond
// the clock's own nanoseconds (1677 to 2262), so 9999-12-31 or -400000d
// bound a query as given.
using Millis = std::chrono::sys_time<std::chrono::milliseconds>;

std::optional<Millis> Relative(const std::string& text, Millis now) {
    static const std::regex kRelative(R"(-(\d{1,6})([smhdw]))");
    std::smatch match;
    if (!std::regex_match(text, match, kRelative)) return std::nullopt;
    // At most six digits keep the product small: "-7d" gives 7 * 86400 = 604800 seconds, and even
    // 999999 weeks is about 6 * 10^11.
    const long count = std::stol(match[1]);
    const char unit = match[2].str()[0];
    const long seconds = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : unit == 'd' ? 86400 : 604800;
    return now - std::chrono::seconds(count * seconds);
}

// Parts left out count as 0, so a date alone means its midnight; stoi would throw on the empty
// text.
int Number(const std::ssub_match& part, int otherwise = 0) { return part.matched ? std::stoi(part.str()) : otherwise; }

std::optional<Millis> Absolute(const std::string& text) {
    static const std::regex kIso(
        R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?(Z|([+-])(\d{2}):?(\d{2}))?)");
    std::smatch m;
    if (!std::regex_match(text, m, kIso)) return std::nullopt;
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
    fields.tm_year = Number(m[1]) - 1900;
    fields.tm_mon = Number(m[2]) - 1;
    fields.tm_mday = Number(m[3]);
    fields.tm_hour = Number(m[4]);
    fields.tm_min = Number(m[5]);
    fields.tm_sec = Number(m[6]);
    if (fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour > 23 || fields.tm_min > 59 ||
        fields.tm_sec > 60)
        return std::nullopt;
    // Padded on the right, as these are decimals: ".5" gives "500", and no fraction gives "000".
    std::string millis = m[7].str();
    millis.resize(3, '0');
    std::time_t seconds = 0;
    if (!m[8].matched) {
        // Local time: -1 lets mktime find out whether daylight saving applies on that date.
        fields.tm_isdst = -1;
        seconds = std::mktime(&fields);
    } else {
        seconds = ::timegm(&fields);
        // A zone ahead of UTC is subtracted: 16:48+01:00 loses 3600 seconds and becomes 15:48Z.
        // With "Z" there is no sign and nothing changes.
        const int offset = (Number(m[10]) * 60 + Number(m[11])) * 60;
        if (m[9].matched) seconds -= m[9].str() == "+" ? offset : -offset;
    }
    return Millis(std::chrono::seconds(seconds)) + std::chrono::milliseconds(std::stoi(millis));
}

// The year in four digits below 1000 too, so the text still sorts by time.
std::string MillisText(Millis when) {
    // Rounded down, not towards zero, so the milliseconds stay within 0 to 999 before 1970 too: -1
    // ms is second -1 and .999.
    const auto whole = std::chrono::floor<std::chrono::seconds>(when);
    const std::time_t seconds = static_cast<std::time_t>(whole.time_since_epoch().count());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>((when - whole).count()));
    return text;
}

}  // namespace

std::string UtcText(Clock::time_point when) { return MillisText(std::chrono::floor<std::chrono::milliseconds>(when)); }

common::Result<std::string> TimeBound(std::string_view text, Clock::time_point now) {
    const std::string given(text);
    if (const auto relative = Relative(given, std::chrono::floor<std::chrono::milliseconds>(now)))
        return MillisText(*relative);
    if (const auto absolute = Absolute(given)) return MillisText(*absolute);
    return common::Failure(given + " is no time; give ISO 8601 (2026-12-18, 2026-12-18T16:48:03Z) or one relative "
                                   "to now (-7d, -12h, -30m)");
}

}  // namespace results
