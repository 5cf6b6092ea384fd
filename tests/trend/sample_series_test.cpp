// The trend's store: a bounded ring that keeps the newest samples, each
// giving back the record it was made from.

#include "trend/ring_buffer.h"
#include "trend/sample_series.h"
#include "trend_test_records.h"

#include <gtest/gtest.h>

namespace {

using trend_test::kStart;

TEST(RingBuffer, KeepsTheNewestWithinItsBound) {
    trend::RingBuffer<int> ring(3);
    for (int i = 1; i <= 7; ++i) ring.Push(i);
    // Seven pushes into three places drop 1 to 4, and index 0 is the oldest value still held.
    ASSERT_EQ(ring.Size(), 3u);
    EXPECT_EQ(ring[0], 5);
    EXPECT_EQ(ring[1], 6);
    EXPECT_EQ(ring[2], 7);
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    // The ring has wrapped by now, so this shows that indexing starts afresh after Clear.
    ring.Push(8);
    EXPECT_EQ(ring[0], 8);
}

TEST(SampleSeries, GivesBackTheRecordsItWasGiven) {
    trend::SampleSeries series("read-temp", "SIM0001:B");
    const records::Record rows[] = {trend_test::Temperature(kStart), trend_test::FailedTemperature(kStart + 1000),
                                    trend_test::Temperature(kStart + 2000, "-198.3\u00B0 F")};
    // Add must accept the failed reading too: a failure takes a place in the series and keeps its
    // messages.
    for (const records::Record& row : rows) ASSERT_TRUE(series.Add(row));
    ASSERT_EQ(series.Size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const records::Record back = series.RecordAt(i);
        EXPECT_EQ(back.time, rows[i].time);
        EXPECT_EQ(back.device, rows[i].device);
        EXPECT_EQ(back.operation, rows[i].operation);
        EXPECT_EQ(back.ok, rows[i].ok);
        EXPECT_EQ(back.value, rows[i].value);
        EXPECT_EQ(back.reply, rows[i].reply);
        EXPECT_EQ(back.messages, rows[i].messages);
        EXPECT_DOUBLE_EQ(back.ms, rows[i].ms);
    }
    EXPECT_DOUBLE_EQ(series[2].reading, -198.3);
    EXPECT_FALSE(series[1].ok);
}

TEST(SampleSeries, TakesOnlyItsOwnOperation) {
    trend::SampleSeries series("read-temp", "SIM0001:B");
    // Both records start out acceptable and have one field spoiled, so a refusal can only be due
    // to that field. Neither may leave a sample behind.
    records::Record other = trend_test::Temperature(kStart);
    other.operation = "read-ad5";
    EXPECT_FALSE(series.Add(other));
    records::Record untimed = trend_test::Temperature(kStart);
    untimed.time = "yesterday";
    EXPECT_FALSE(series.Add(untimed));
    EXPECT_EQ(series.Size(), 0u);
}

TEST(SampleSeries, StaysWithinItsCapacity) {
    trend::SampleSeries series("read-temp", "SIM0001:B", 1000);
    // Samples are 1 ms apart, so keeping the last 1000 of 5000 drops 0 to 3999 and leaves kStart +
    // 4000 as the oldest.
    for (std::int64_t i = 0; i < 5000; ++i) series.Add(trend_test::Temperature(kStart + i));
    EXPECT_EQ(series.Size(), 1000u);
    EXPECT_EQ(series[0].timeMs, kStart + 4000);
    // The product is 864,000 samples, enough for a day at ten a second.
    EXPECT_EQ(trend::kDefaultCapacity, 24u * 3600 * 10);
}

TEST(SampleSeries, ReadingIsTheNumberTheTextStartsWith) {
    const struct {
        const char* text;
        std::optional<double> reading;
    } rows[] = {{"77.1\u00B0 F", 77.1}, {"2.50", 2.5}, {"90", 90}, {"-198.3\u00B0 F", -198.3}, {"", std::nullopt},
                {"T2C-01", std::nullopt}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The optionals are compared whole, so text without a leading number must give nothing
        // rather than 0; the digits inside "T2C-01" do not count.
        EXPECT_EQ(trend::Reading(row.text), row.reading);
    }
}

}  // namespace
