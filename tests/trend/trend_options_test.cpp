// --trend's operations and --interval's seconds, as quillane reads them.

#include "records/operation_table.h"
#include "trend/trend_options.h"

#include <gtest/gtest.h>

namespace {

TEST(TrendOptions, Operations) {
    // An empty `error` marks a list that must parse; otherwise the message has to match in full.
    // The trailing comma in "read-temp," yields an empty last name, which is refused like an
    // unknown one.
    const struct {
        const char* list;
        std::vector<std::string> operations;
        const char* error;
    } rows[] = {
        {"read-temp", {"read-temp"}, ""},
        {"read-a0,convert-a0,read-ad5", {"read-a0", "convert-a0", "read-ad5"}, ""},
        {"read-temp,e0-high", {}, "--trend: 'e0-high' is not a numeric operation (read-temp, read-ad5, read-a0, convert-a0)"},
        {"read-temp,", {}, "--trend: '' is not a numeric operation (read-temp, read-ad5, read-a0, convert-a0)"},
        {"read-a0,read-a0", {}, "--trend: read-a0 given twice"},
    };
    for (const auto& row : rows) {
        // The list is added to any failure message, since the checks below are the same for every
        // row.
        SCOPED_TRACE(row.list);
        const common::Result<std::vector<std::string>> parsed = trend::ParseOperations(row.list);
        if (*row.error != '\0') {
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(parsed.error(), row.error);
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(*parsed, row.operations);
    }
}

TEST(TrendOptions, Interval) {
    // The lower limit lies between two rows: 0.1 s passes as 100 ms while 0.09 s is refused. "1s"
    // begins with a number and "inf" is one to the standard parsers, yet both must be refused.
    const struct {
        const char* seconds;
        long long ms;  // -1: refused
    } rows[] = {{"1", 1000}, {"0.1", 100}, {"2.5", 2500}, {"0.09", -1}, {"-1", -1}, {"1s", -1}, {"", -1}, {"inf", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        const common::Result<std::chrono::milliseconds> parsed = trend::ParseInterval(row.seconds);
        if (row.ms < 0) {
            EXPECT_FALSE(parsed.ok());
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed->count(), row.ms);
    }
}

// The sampler runs each charted operation from the operation table.
TEST(TrendOptions, EveryChartedOperationIsInTheOperationTable) {
    // Only the names are looked up, so an operation added to the charted list without a table
    // entry fails here under its own name.
    for (const trend::ChartedOperation& operation : trend::ChartedOperations()) {
        EXPECT_NE(records::FindOperation(operation.name), nullptr) << operation.name;
    }
}

}  // namespace
