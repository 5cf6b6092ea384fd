// CSV read back: what CsvRow wrote comes back as the same records, and a
// file that is not a record log is refused with the line at fault.

#include "records/record_format.h"
#include "records/record_reading.h"
#include "records/recorded_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three records that try different parts of the reader: one with a number and a unit, one that
// failed with two messages, and one whose value holds a comma and quotes. Their ms have at most
// three decimals because the CSV keeps three; 20.1234 would come back as 20.123 and not compare
// equal.
std::vector<records::Record> Written() {
    records::Record ok{"2026-12-18T16:48:03.123Z", "FTEMU001:B", "read-temp", true, "77.1\u00B0 F",
                       "9101FFFFFFFFFFFFFF", {}, 20.123, 77.1, "\u00B0F"};
    records::Record failed{"2026-12-18T16:48:04.000Z", "SIM0001:B", "read-ad5", false, "", "",
                           {"Timeout occurred", "Torvane module not responding to commands.(1287)"}, 220.5, std::nullopt, ""};
    records::Record quoted{"2026-12-18T16:48:05.999Z", "SIM0001:B", "board-id", true, "A,\"B\"", "412C22", {}, 1, std::nullopt, ""};
    return {ok, failed, quoted};
}

// The writer and the reader are tested against each other, so a mistake they shared would pass
// here; the exact text of a row is pinned down by the record format tests.
TEST(RecordReading, GivesBackWhatCsvRowWrote) {
    const std::vector<records::Record> written = Written();
    std::string text = records::CsvHeader();
    for (const records::Record& record : written) text += records::CsvRow(record);
    const common::Result<std::vector<records::Record>> read = records::ParseCsvRecords(text);
    ASSERT_TRUE(read.ok()) << read.error();
    // The loop below uses one index for both lists, so their sizes must agree first.
    ASSERT_EQ(read->size(), written.size());
    for (std::size_t i = 0; i < read->size(); ++i) {
        SCOPED_TRACE(written[i].operation);
        const records::Record& got = (*read)[i];
        const records::Record& wrote = written[i];
        EXPECT_EQ(got.time, wrote.time);
        EXPECT_EQ(got.device, wrote.device);
        EXPECT_EQ(got.operation, wrote.operation);
        EXPECT_EQ(got.ok, wrote.ok);
        EXPECT_EQ(got.value, wrote.value);
        EXPECT_EQ(got.reply, wrote.reply);
        // The two messages were joined by " | " in one field and have to be split into two again;
        // an empty field must give an empty list and not one empty message.
        EXPECT_EQ(got.messages, wrote.messages);
        EXPECT_DOUBLE_EQ(got.ms, wrote.ms);
        // Both sides are optional, so an unset number must come back unset and not as zero.
        EXPECT_EQ(got.number, wrote.number);
        EXPECT_EQ(got.unit, wrote.unit);
    }
}

TEST(RecordReading, ReadsALogBegunWithoutTheNumberColumns) {
    // The first record is used because it has a number, 77.1. The old columns have no place for
    // it, so it must be missing after reading, while the value keeps its text.
    const records::Record written = Written().front();
    const std::string text = records::CsvHeader(records::CsvColumns::WithoutNumber) +
                             records::CsvRow(written, records::CsvColumns::WithoutNumber);
    const common::Result<std::vector<records::Record>> read = records::ParseCsvRecords(text);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().value, written.value);
    EXPECT_EQ(read->front().number, std::nullopt);
}

TEST(RecordReading, RefusesWhatIsNoRecordLog) {
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"another header", "a,b,c\r\n",
         "the first line is not \"time,device,operation,ok,value,reply,messages,ms,number,unit\""},
        {"too few fields", records::CsvHeader() + "x,y\r\n", "line 2 is not a record row"},
        {"ok neither true nor false", records::CsvHeader() + "t,d,o,yes,,,,1.000,,\r\n", "line 2 is not a record row"},
        {"a number that is none", records::CsvHeader() + "t,d,o,true,,,,1.000,7x,\r\n", "line 2 is not a record row"},
        {"old columns under the new header", records::CsvHeader() + "t,d,o,true,,,,1.000\r\n", "line 2 is not a record row"},
        {"a quote never closed", records::CsvHeader() + "t,d,o,true,\"77,,,,1.000\r\n", "line 2 is not a record row"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const common::Result<std::vector<records::Record>> read = records::ParseCsvRecords(row.text);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), row.error);
    }
}

TEST(RecordReading, IsoTimeReadsBackWhatIsoTimeWrote) {
    // The count of milliseconds stands for 2026-12-18T16:48:03.123Z. Its last three digits are not
    // zero, so a conversion that dropped the fraction would be noticed.
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797612483123));
    const std::string text = records::IsoTime(time);
    // The comparison fails both when the text is not accepted and when it gives another moment;
    // the text is printed in either case.
    EXPECT_EQ(records::ParseIsoTime(text), time) << text;
    // The parser takes just the form IsoTime writes: a space in place of the T is refused, and so,
    // below, is a time without its milliseconds.
    EXPECT_FALSE(records::ParseIsoTime("2026-12-18 16:48:03.123Z"));
    EXPECT_FALSE(records::ParseIsoTime("2026-12-18T16:48:03Z"));
}

}  // namespace
