// --since and --until as the store compares them: ISO 8601 in UTC, with
// an offset, local; relative to now; and the texts that are no time.

#include "results/time_bound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(TimeBound, GivesTheStoresUtcText) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const auto now = std::chrono::system_clock::from_time_t(1797587283) + std::chrono::milliseconds(123);
    ASSERT_EQ(results::UtcText(now), "2026-12-18T09:48:03.123Z");
    const struct {
        const char* text;
        const char* utc;
    } kCases[] = {
        {"-7d", "2026-12-11T09:48:03.123Z"},
        {"-12h", "2026-12-17T21:48:03.123Z"},
        {"-30m", "2026-12-18T09:18:03.123Z"},
        {"-2w", "2026-12-04T09:48:03.123Z"},
        {"-90s", "2026-12-18T09:46:33.123Z"},
        {"2026-12-18T16:48:03Z", "2026-12-18T16:48:03.000Z"},
        {"2026-12-18T16:48:03.5Z", "2026-12-18T16:48:03.500Z"},
        {"2026-12-18T16:48+01:00", "2026-12-18T15:48:00.000Z"},
        {"2026-12-18T16:48:03-0230", "2026-12-18T19:18:03.000Z"},
        {"2026-12-18", "2026-12-17T23:00:00.000Z"},  // local midnight, Berlin in winter
        {"2026-07-01 12:00", "2026-07-01T10:00:00.000Z"},
        // Times beyond what the clock's nanoseconds hold, as open bounds.
        {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59.000Z"},
        {"1600-01-01T00:00Z", "1600-01-01T00:00:00.000Z"},
        {"0931-10-20T09:48Z", "0931-10-20T09:48:00.000Z"},
        {"-400000d", "0931-10-20T09:48:03.123Z"},
    };
    for (const auto& row : kCases) {
        const auto bound = results::TimeBound(row.text, now);
        ASSERT_TRUE(bound) << row.text << ": " << bound.error();
        EXPECT_EQ(*bound, row.utc) << row.text;
    }
    unsetenv("TZ");
    tzset();
}

TEST(TimeBound, RefusesWhatIsNoTime) {
    for (const char* text : {"", "yesterday", "7d", "-7y", "2026-13-01", "2026-12-18T25:00Z", "18.12.2026"}) {
        const auto bound = results::TimeBound(text, std::chrono::system_clock::now());
        ASSERT_FALSE(bound) << text;
        EXPECT_NE(bound.error().find("is no time; give ISO 8601"), std::string::npos) << text;
    }
}

}  // namespace
