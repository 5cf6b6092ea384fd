// The samples go out as record rows and come back in through the log
// preload unchanged; the preload takes only this device's charted rows.

#include "records/record_format.h"
#include "records/record_log.h"
#include "trend/csv_export.h"
#include "trend/log_preload.h"
#include "trend_test_records.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using trend_test::kStart;

// Each test gets a folder named after itself, so files of different tests stay apart. A folder
// left by an earlier run is kept with its contents.
std::string Folder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quillane-trend-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::vector<trend::SampleSeries> TwoSeries() {
    std::vector<trend::SampleSeries> series;
    series.emplace_back("read-temp", "SIM0001:B");
    series.emplace_back("read-ad5", "SIM0001:B");
    return series;
}

TEST(SamplesCsv, ComeBackThroughThePreload) {
    std::vector<trend::SampleSeries> written = TwoSeries();
    // The first series takes the times 0 and 2000 ms and the second 1000 ms, so the export has to
    // interleave the two to keep time order.
    written[0].Add(trend_test::Temperature(kStart));
    written[0].Add(trend_test::FailedTemperature(kStart + 2000));
    written[1].Add({trend_test::TimeAt(kStart + 1000), "SIM0001:B", "read-ad5", true, "2.50", "0002", {}, 20.5, 2.5, "V"});
    const std::string path = Folder() + "/samples.csv";
    ASSERT_TRUE(trend::ExportCsv(written, path).ok());

    std::vector<trend::SampleSeries> read = TwoSeries();
    const common::Result<std::size_t> taken = trend::PreloadLog(path, read);
    ASSERT_TRUE(taken.ok()) << taken.error();
    EXPECT_EQ(*taken, 3u);
    // Comparing the two CSV texts checks every exported field at once, without a comparison of
    // records.
    EXPECT_EQ(trend::SamplesCsv(read), trend::SamplesCsv(written));
    // One row each in time order: temperature, A/D, the failed temperature.
    const std::string csv = trend::SamplesCsv(written);
    EXPECT_LT(csv.find("read-temp,true"), csv.find("read-ad5,true"));
    EXPECT_LT(csv.find("read-ad5,true"), csv.find("read-temp,false"));
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), records::CsvHeader());
    // The duration 20.5 goes out with three decimals as 20.500, the empty field before it is the
    // empty message list, and the row ends in CR LF.
    EXPECT_NE(csv.find(",2.50,0002,,20.500,2.5,V\r\n"), std::string::npos) << csv;
}

TEST(SamplesCsv, PreloadTakesThisDevicesChartedRows) {
    const std::string path = Folder() + "/log.csv";
    // Opening a log keeps the rows already in it, so a file from an earlier run would raise the
    // count below.
    std::filesystem::remove(path);
    {
        // The block ends the log's life before the preload opens the same path.
        common::Result<records::RecordLog> log = records::RecordLog::Open(path);
        ASSERT_TRUE(log.ok());
        records::Record other = trend_test::Temperature(kStart);
        other.device = "FTEMU001:B";
        records::Record id{trend_test::TimeAt(kStart), "SIM0001:B", "board-id", true, "T2C-01", "5432432D3031", {}, 20, std::nullopt, ""};
        // Four rows go in and two come back: `other` is from another device, and board-id is an
        // operation neither series holds.
        for (const records::Record& row : {trend_test::Temperature(kStart), other, id,
                                           trend_test::FailedTemperature(kStart + 1000)}) {
            ASSERT_TRUE(log->Write(row).ok());
        }
    }
    std::vector<trend::SampleSeries> series = TwoSeries();
    const common::Result<std::size_t> taken = trend::PreloadLog(path, series);
    ASSERT_TRUE(taken.ok()) << taken.error();
    EXPECT_EQ(*taken, 2u);
    EXPECT_EQ(series[0].Size(), 2u);
    EXPECT_EQ(series[1].Size(), 0u);
    // A failed reading is a sample too, second here because it is 1000 ms later.
    EXPECT_FALSE(series[0][1].ok);
}

TEST(SamplesCsv, AFileThatIsNoLogIsNamed) {
    std::vector<trend::SampleSeries> series = TwoSeries();
    const common::Result<std::size_t> missing = trend::PreloadLog("/nonexistent/log.csv", series);
    ASSERT_FALSE(missing.ok());
    // Only the start of the message is compared, because the system's own reason follows it.
    EXPECT_EQ(missing.error().rfind("cannot read /nonexistent/log.csv: ", 0), 0u) << missing.error();
}

}  // namespace
