// The operation table says which operations give a number and how it is
// shown; the records of every operation on the simulated board must agree
// with it, or limits and charts would be set on the wrong operations.

#include "records/operation_table.h"
#include "records/recorded_run.h"
#include "support/board_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

class OperationTable : public BoardFixture {};

std::size_t DigitsAfterPoint(const std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return 0;
    std::size_t digits = 0;
    while (point + 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[point + 1 + digits])))
        ++digits;
    return digits;
}

TEST_F(OperationTable, EveryRecordHasTheNumberAndUnitItsRowSays) {
    Connect();
    for (const records::Operation& operation : records::Operations()) {
        SCOPED_TRACE(std::string(operation.name));
        const records::Record record = records::RunRecorded(operation, link);
        ASSERT_TRUE(record.ok);
        EXPECT_EQ(record.number.has_value(), operation.readout != nullptr);
        if (!operation.readout) continue;
        EXPECT_EQ(record.unit, operation.readout->unit);
        EXPECT_EQ(DigitsAfterPoint(record.value), static_cast<std::size_t>(operation.readout->decimals)) << record.value;
    }
}

}  // namespace
