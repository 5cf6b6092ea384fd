// Test plan files: a whole plan read as written, and every fault a plan
// can have named with its line and column.

#include "plan/plan_file.h"

#include <gtest/gtest.h>

namespace {

// The three steps divide the keys between them: a pattern and no name, a name with four numeric
// bounds, and a repeat with an interval. min is a TOML integer and max a float on purpose, as both
// spellings must be read as numbers.
const char* const kPlan = R"(name = "Torvane end of line"
version = "3"
stop_on_fail = false
serial_format = "TVN%04d"

[[step]]
operation = "board-id"
matches = "^T2C-"

[[step]]
name = "board temperature"
operation = "read-temp"
min = 60
max = 90.0
marginal_min = 62.0
marginal_max = 88.0

[[step]]
operation = "read-ad5"
repeat = 10
interval = 1.5
)";

}  // namespace

TEST(PlanFile, ReadsEveryKey) {
    const common::Result<plan::TestPlan> read = plan::ParsePlan(kPlan, "eol.toml");
    // The plan is reached through the result below, so a parse that failed has to end the test
    // here, with its own message.
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->name, "Torvane end of line");
    EXPECT_EQ(read->version, "3");
    EXPECT_FALSE(read->stopOnFail);
    EXPECT_EQ(read->serialFormat, "TVN%04d");
    ASSERT_EQ(read->steps.size(), 3u);
    // This step gives no name in the plan, so it takes the name of its operation; the next one has
    // its own and keeps it.
    EXPECT_EQ(read->steps[0].name, "board-id");
    EXPECT_EQ(read->steps[0].limits.matches, "^T2C-");
    EXPECT_EQ(read->steps[1].name, "board temperature");
    // Written as the integer 60 in the plan, held as a floating-point number.
    EXPECT_EQ(read->steps[1].limits.min, 60.0);
    EXPECT_EQ(read->steps[1].limits.marginalMax, 88.0);
    EXPECT_EQ(read->steps[2].repeat, 10);
    EXPECT_EQ(read->steps[2].interval, 1.5);
    EXPECT_FALSE(plan::AssignsSerialNumbers(*read));  // no write-default-ee step
}

// A fault in a key points at the key, so "  minimum = 1" on the third line is 3:3. A fault in a
// value points at the value: in "marginal_max = 6" it starts after fifteen characters, hence
// column 16. What a step or the plan lacks has no place of its own and is reported at 1:1 in these
// rows.
TEST(PlanFile, NamesTheLineAndColumnOfEveryFault) {
    // The fault is the beginning of the expected message, not all of it. That lets the TOML syntax
    // row ask for just "p.toml:1:", leaving the parser's own wording open, and lets the lists of
    // expected names be cut short. A bound that contradicts another is reported at one of the two:
    // min 5 with max 1 names min, at 3:7. nan is a valid TOML float, but nothing can be compared
    // with it, so it is refused like a text.
    const struct {
        const char* name;
        std::string text;
        std::string fault;
    } rows[] = {
        {"TOML syntax", "name = \"x\n", "p.toml:1:"},
        {"unknown plan key", "nmae = \"x\"\n", "p.toml:1:1: unknown key nmae (expected name, version"},
        {"unknown step key", "[[step]]\noperation = \"read-temp\"\n  minimum = 1\n",
         "p.toml:3:3: unknown key minimum in a step (expected name, operation, min"},
        {"unknown operation", "[[step]]\noperation = \"read-tmp\"\n",
         "p.toml:2:13: unknown operation read-tmp (expected one of board-id, "},
        {"no operation", "[[step]]\nname = \"x\"\n", "p.toml:1:1: this step has no operation"},
        {"no steps", "name = \"x\"\n", "p.toml:1:1: the plan has no [[step]]"},
        {"limits without a number", "[[step]]\noperation = \"board-id\"\nmax = 3\n",
         "p.toml:3:7: max needs an operation with a number (read-a0, read-ad5, convert-a0, read-temp); board-id has "
         "none"},
        {"min above max", "[[step]]\noperation = \"read-a0\"\nmin = 5\nmax = 1\n", "p.toml:3:7: min is above max"},
        {"marginal outside the limits", "[[step]]\noperation = \"read-a0\"\nmin = 1\nmax = 5\nmarginal_max = 6\n",
         "p.toml:5:16: marginal_max lies outside min and max"},
        {"marginal the wrong way round", "[[step]]\noperation = \"read-a0\"\nmarginal_min = 4\nmarginal_max = 2\n",
         "p.toml:3:16: marginal_min is above marginal_max"},
        {"repeat below 1", "[[step]]\noperation = \"read-a0\"\nrepeat = 0\n",
         "p.toml:3:10: repeat wants a whole number from 1 to 1000000"},
        {"negative interval", "[[step]]\noperation = \"read-a0\"\ninterval = -1\n",
         "p.toml:3:12: interval wants seconds from 0 to 86400"},
        {"malformed regex", "[[step]]\noperation = \"board-id\"\nmatches = \"T2C-(\"\n",
         "p.toml:3:11: matches is no regular expression"},
        {"a number as text", "[[step]]\noperation = \"read-a0\"\nmin = \"1\"\n", "p.toml:3:7: min must be a number"},
        {"not a number", "[[step]]\noperation = \"read-a0\"\nmax = nan\n", "p.toml:3:7: max must be a number"},
        {"serial_format without a conversion", "serial_format = \"TVN\"\n[[step]]\noperation = \"read-a0\"\n",
         "p.toml:1:17: serial_format needs exactly one integer conversion, such as \"TVN%04d\"; it has 0"},
        {"serial_format with two", "serial_format = \"T%dV%d\"\n[[step]]\noperation = \"read-a0\"\n",
         "p.toml:1:17: serial_format needs exactly one integer conversion, such as \"TVN%04d\"; it has 2"},
        {"serial_format with a text conversion", "serial_format = \"TVN%s\"\n[[step]]\noperation = \"read-a0\"\n",
         "p.toml:1:17: serial_format has a conversion that is no integer (%s)"},
        {"stop_on_fail as text", "stop_on_fail = \"yes\"\n[[step]]\noperation = \"read-a0\"\n",
         "p.toml:1:16: stop_on_fail must be true or false"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<plan::TestPlan> read = plan::ParsePlan(row.text, "p.toml");
        // A plan that is wrongly accepted has no error to look at. The assertion leaves the whole
        // test, so the rows after it are not tried in that run; the trace names the row.
        ASSERT_FALSE(read);
        // rfind from position 0 can match at the very start and nowhere else, so 0 means the
        // message begins with the fault. Anything else gives npos, and the full message is
        // printed.
        EXPECT_EQ(read.error().rfind(row.fault, 0), 0u) << read.error();
    }
}

// No text was read, so the message carries the path without a line or column. It is compared
// whole, unlike the faults above.
TEST(PlanFile, AMissingFileIsNamed) {
    const common::Result<plan::TestPlan> read = plan::ReadPlanFile("/nonexistent/plan.toml");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "/nonexistent/plan.toml: no such plan file (or not a regular file)");
}
