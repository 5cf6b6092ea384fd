// Samples judged against their limits, and the serial numbers a plan's
// serial_format makes.

#include "plan/judging.h"
#include "plan/serial_format.h"

#include <gtest/gtest.h>

namespace {

// Without a value the text is std::to_string of the number, so 77.1 becomes "77.100000". Pass a
// value where the text itself matters, and ok = false for an operation that failed but still left
// a number.
records::Record Reading(double number, const std::string& value = "", bool ok = true) {
    records::Record record;
    record.ok = ok;
    record.value = value.empty() ? std::to_string(number) : value;
    record.number = number;
    return record;
}

// Leaves number unset, so a limit such as min or max has nothing to compare, while equals and
// matches work on the value.
records::Record Text(const std::string& value) {
    records::Record record;
    record.ok = true;
    record.value = value;
    return record;
}

// The fields go by position: min, max, marginal min, marginal max, equals, matches. Here 60 to 90
// are the limits and 62 to 88 the range that passes without remark: 77.1 passes, 89 and 61 are
// marginal, 90.1 fails.
const plan::Limits kTemperature{60.0, 90.0, 62.0, 88.0, {}, {}};

}  // namespace

// The limits themselves belong to the range, so 90 against a max of 90 passes. An absent bound
// does not restrict: -5 passes with just a max of 4.5. A failed operation fails even when its
// number, 77.1, lies well inside, and with no limits at all the verdict follows ok alone.
TEST(Judging, GivesEachSampleItsVerdict) {
    const struct {
        const char* name;
        records::Record record;
        plan::Limits limits;
        plan::Verdict verdict;
    } rows[] = {
        {"inside the marginal range", Reading(77.1), kTemperature, plan::Verdict::pass},
        {"on a limit", Reading(90), {60.0, 90.0, {}, {}, {}, {}}, plan::Verdict::pass},
        {"inside the limits, above marginal", Reading(89), kTemperature, plan::Verdict::marginal},
        {"inside the limits, below marginal", Reading(61), kTemperature, plan::Verdict::marginal},
        {"above max", Reading(90.1), kTemperature, plan::Verdict::fail},
        {"below min", Reading(-198.3), kTemperature, plan::Verdict::fail},
        {"only a max", Reading(-5), {{}, 4.5, {}, {}, {}, {}}, plan::Verdict::pass},
        {"the operation failed", Reading(77.1, "77.1° F", false), kTemperature, plan::Verdict::fail},
        {"no number to compare", Text("T2C-01"), kTemperature, plan::Verdict::fail},
        {"equals", Text("T2C-01"), {{}, {}, {}, {}, "T2C-01", {}}, plan::Verdict::pass},
        {"equals, another text", Text("T2C-02"), {{}, {}, {}, {}, "T2C-01", {}}, plan::Verdict::fail},
        {"matches", Text("T2C-07"), {{}, {}, {}, {}, {}, "^T2C-"}, plan::Verdict::pass},
        {"matches nowhere", Text("X2C-07"), {{}, {}, {}, {}, {}, "^T2C-"}, plan::Verdict::fail},
        {"no limits, succeeded", Text(""), {}, plan::Verdict::pass},
        {"no limits, failed", Reading(0, "", false), {}, plan::Verdict::fail},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(plan::Judge(row.record, row.limits), row.verdict);
    }
}

// Absent parts are left out of the text, but the " .. " stays whenever there is a bound, so a lone
// max of 4.5 begins with a space. Equality is written with "=" and a pattern with "~", joined by a
// comma.
TEST(Judging, WritesLimitsForPeople) {
    EXPECT_EQ(plan::LimitsText(kTemperature), "60 .. 90, 62 .. 88 marginal");
    EXPECT_EQ(plan::LimitsText({{}, 4.5, {}, {}, {}, {}}), " .. 4.5");
    EXPECT_EQ(plan::LimitsText({{}, {}, {}, {}, "T2C-01", "^T2C"}), "= T2C-01, ~ ^T2C");
    EXPECT_EQ(plan::LimitsText({}), "");
}

// A doubled percent sign is literal text and does not count as a conversion: "100%%-%03d" with 5
// gives "100%-005". The width is a minimum, so %04d pads 42 to 0042, and a plain %d writes 12345
// in full.
TEST(SerialFormat, FillsItsOneConversion) {
    const struct {
        const char* format;
        long long number;
        const char* serial;
    } rows[] = {{"TVN%04d", 42, "TVN0042"}, {"TVN%d", 12345, "TVN12345"}, {"%i-B", 7, "7-B"}, {"100%%-%03d", 5, "100%-005"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_TRUE(plan::CheckSerialFormat(row.format));
        EXPECT_EQ(plan::FormatSerial(row.format, row.number), row.serial);
    }
    // In turn: no conversion, two of them, a text one, one that is cut off, a floating-point one,
    // and one with a length modifier. The last is refused although the number is a long long: a
    // plan writes plain %d or %i.
    for (const char* bad : {"TVN", "%d%d", "TVN%s", "TVN%", "TVN%.2f", "%ld"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(plan::CheckSerialFormat(bad));
    }
}
