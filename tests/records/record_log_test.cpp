// The log file: a header only when it is new, rows appended and on disk as
// soon as they are written, and a file that cannot be opened said so.

#include "records/record_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Gives each test a log path of its own and removes the file before and after, so the tests start
// with no log there.
class RecordLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The name of the running test is part of the path, which keeps the tests of this fixture
        // from sharing a file, even if they run at the same time.
        path_ = (std::filesystem::temp_directory_path() /
                 ("quillane-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv"))
                    .string();
        // A file left by a run that was cut short would already have its header and rows, and the
        // tests for a new file would fail. Removing a file that is not there is no error.
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // Reads the file through a stream of its own, so it sees what has left the log's buffers and
    // not what the log still holds. Binary mode keeps CR LF intact for the comparisons.
    std::string Text() const {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The fields not set here keep their defaults, which give the tail ",,,,0.000,," in the row:
    // no value, reply or messages, zero ms, no number or unit.
    static records::Record Row(const char* operation) {
        records::Record record;
        record.time = "2026-12-18T16:48:03.123Z";
        record.device = "FTEMU001:B";
        record.operation = operation;
        record.ok = true;
        return record;
    }

    std::string path_;
};

// Both headers are written out here instead of being taken from CsvHeader, so a change to the
// columns cannot pass unnoticed.
constexpr const char* kHeader = "time,device,operation,ok,value,reply,messages,ms,number,unit\r\n";
constexpr const char* kHeaderWithoutNumber = "time,device,operation,ok,value,reply,messages,ms\r\n";

}  // namespace

// The inner block ends the first log before the file is opened again, as a second start of the
// program would find it. Open writes the header before there is any row, and the second Open sees
// a file with content and adds none.
TEST_F(RecordLogFile, HeaderOnlyWhenNewAndRowsOnDiskAtOnce) {
    {
        common::Result<records::RecordLog> log = records::RecordLog::Open(path_);
        ASSERT_TRUE(log.ok()) << log.error();
        EXPECT_EQ(Text(), kHeader);
        ASSERT_TRUE(log->Write(Row("e0-high")).ok());
        EXPECT_EQ(Text(), std::string(kHeader) + "2026-12-18T16:48:03.123Z,FTEMU001:B,e0-high,true,,,,0.000,,\r\n")
            << "flushed while the log is still open";
    }
    common::Result<records::RecordLog> again = records::RecordLog::Open(path_);
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(again->Write(Row("e0-low")).ok());
    EXPECT_EQ(Text(), std::string(kHeader) + "2026-12-18T16:48:03.123Z,FTEMU001:B,e0-high,true,,,,0.000,,\r\n" +
                          "2026-12-18T16:48:03.123Z,FTEMU001:B,e0-low,true,,,,0.000,,\r\n");
}

TEST_F(RecordLogFile, AnEmptyFileGetsTheHeader) {
    // Creates the file with nothing in it. Whether the header is due depends on the content and
    // not on the file being there.
    std::ofstream(path_).close();
    ASSERT_TRUE(records::RecordLog::Open(path_).ok());
    EXPECT_EQ(Text(), kHeader);
}

// A log an older quillane began keeps its header; its rows stay in its
// columns so every row of the file reads under that header.
TEST_F(RecordLogFile, ALogBegunWithoutTheNumberColumnsKeepsItsColumns) {
    const std::string old = std::string(kHeaderWithoutNumber) + "2026-12-18T16:48:03.123Z,FTEMU001:B,e0-high,true,,,,0.000\r\n";
    // The temporary stream closes at the end of this statement, so the old content is complete
    // before Open reads its header.
    std::ofstream(path_, std::ios::binary) << old;
    common::Result<records::RecordLog> log = records::RecordLog::Open(path_);
    ASSERT_TRUE(log.ok()) << log.error();
    records::Record reading = Row("read-temp");
    reading.value = "77.1\u00B0 F";
    // Number and unit are filled in so that the test can show them being left out: the row ends at
    // 0.000, its eighth column, under the eight-column header.
    reading.number = 77.1;
    reading.unit = "\u00B0F";
    ASSERT_TRUE(log->Write(reading).ok());
    EXPECT_EQ(Text(), old + "2026-12-18T16:48:03.123Z,FTEMU001:B,read-temp,true,77.1\u00B0 F,,,0.000\r\n");
}

TEST_F(RecordLogFile, AFileThatCannotBeOpenedIsSaidSo) {
    // The message has three parts: the path, the system's own reason, and what to check. The
    // middle part is the C library's English text for a missing folder.
    const common::Result<records::RecordLog> log = records::RecordLog::Open("/nonexistent/folder/log.csv");
    ASSERT_FALSE(log.ok());
    EXPECT_EQ(log.error(), "cannot open the log /nonexistent/folder/log.csv: No such file or directory; check the "
                           "folder exists and is writable");
}
