// A chart draws at most a few points per pixel column however many samples
// it shows, with a gap and one marker where readings failed, and the
// figures of exactly the samples in its span.

#include "trend/decimation.h"
#include "trend_test_records.h"

#include <gtest/gtest.h>

namespace {

using trend_test::kStart;

std::size_t Points(const trend::Trace& trace) {
    std::size_t points = 0;
    for (const auto& segment : trace.segments) points += segment.size();
    return points;
}

TEST(Decimation, DrawsAFewPointsPerColumnOfManySamples) {
    trend::SampleSeries series("read-temp", "SIM0001:B");
    for (std::int64_t i = 0; i < 100'000; ++i) {
        series.Add(trend_test::Temperature(kStart + i * 100, std::to_string(70 + i % 10) + ".0\u00B0 F"));
    }
    const trend::Trace trace = trend::Decimate(series, {kStart, kStart + 100'000 * 100}, 400);
    EXPECT_EQ(trace.segments.size(), 1u);
    EXPECT_LE(Points(trace), 2u * 400);
    EXPECT_EQ(trace.figures.readings, 100'000u);
    EXPECT_DOUBLE_EQ(trace.figures.min, 70);
    EXPECT_DOUBLE_EQ(trace.figures.max, 79);
    EXPECT_DOUBLE_EQ(trace.figures.mean, 74.5);
    EXPECT_DOUBLE_EQ(trace.figures.latest, 79);
}

TEST(Decimation, FailedReadingsLeaveGapsWithMarkers) {
    trend::SampleSeries series("read-temp", "SIM0001:B");
    // A second a sample; readings 3 and 6 failed.
    for (std::int64_t i = 0; i < 8; ++i) {
        series.Add(i == 3 || i == 6 ? trend_test::FailedTemperature(kStart + i * 1000)
                                    : trend_test::Temperature(kStart + i * 1000, std::to_string(i) + "\u00B0 F"));
    }
    const trend::Trace trace = trend::Decimate(series, {kStart, kStart + 7000}, 700);
    ASSERT_EQ(trace.segments.size(), 3u);
    EXPECT_EQ(trace.segments[0].size(), 3u);
    EXPECT_EQ(trace.segments[1].size(), 2u);
    EXPECT_EQ(trace.segments[2].size(), 1u);
    ASSERT_EQ(trace.failures.size(), 2u);
    EXPECT_EQ(trace.failures[0].timeMs, kStart + 3000);
    EXPECT_EQ(trace.failures[1].sample, 6u);
    EXPECT_EQ(trace.figures.failures, 2u);
    EXPECT_EQ(trace.figures.readings, 6u);
}

// A failure beside good readings in one column is narrower than a pixel:
// its marker shows, the line goes on.
TEST(Decimation, ManyFailuresInOneColumnMakeOneMarkerAndNoGap) {
    trend::SampleSeries series("read-temp", "SIM0001:B");
    for (std::int64_t i = 0; i < 1000; ++i) {
        series.Add(i % 2 ? trend_test::FailedTemperature(kStart + i) : trend_test::Temperature(kStart + i));
    }
    const trend::Trace trace = trend::Decimate(series, {kStart, kStart + 999}, 10);
    EXPECT_EQ(trace.failures.size(), 10u);
    EXPECT_EQ(trace.segments.size(), 1u);
    EXPECT_EQ(trace.figures.failures, 500u);
}

TEST(Decimation, ShowsOnlyTheSpan) {
    trend::SampleSeries series("read-temp", "SIM0001:B");
    for (std::int64_t i = 0; i < 10; ++i) {
        series.Add(trend_test::Temperature(kStart + i * 1000, std::to_string(i) + "\u00B0 F"));
    }
    EXPECT_EQ(trend::FirstAt(series, kStart + 4500), 5u);
    const trend::Trace trace = trend::Decimate(series, {kStart + 4500, kStart + 7000}, 100);
    EXPECT_EQ(trace.figures.readings, 3u);
    EXPECT_DOUBLE_EQ(trace.figures.min, 5);
    EXPECT_DOUBLE_EQ(trace.figures.latest, 7);
    EXPECT_EQ(trend::Decimate(series, {kStart + 20'000, kStart + 30'000}, 100).figures.readings, 0u);
}

}  // namespace
