// The trend window's cost as its samples pile up: memory (resident set)
// and the time of one frame (decimating a series over the span "All" and
// drawing its chart) at 10^3, 10^4 and 10^5 samples, and the memory of a
// series whose ring is full and keeps taking samples. Runs offscreen.

#include "records/recorded_run.h"
#include "trend/decimation.h"
#include "trend/sample_series.h"
#include "trend/trend_chart.h"
#include "trend/trend_options.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Milliseconds since the Unix epoch. Reading stamps index i at this plus i * 100 ms, so index 10
// falls one second later.
constexpr std::int64_t kStart = 1'797'612'483'000;
// An odd count gives the sorted times a true middle: index 15 / 2 = 7 has seven times on either
// side.
constexpr int kFrames = 15;

// Resident set size in MiB, from /proc.
double ResidentMiB() {
    // The first two fields of statm are total and resident size, counted in pages. If the file
    // can't be read, both stay 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // Takes a page as 4096 bytes, so 256 resident pages make 1 MiB.
    return static_cast<double>(resident) * 4096 / (1024 * 1024);
}

// A reading every 100 ms, drifting and noisy; one in a hundred fails.
records::Record Reading(std::int64_t i) {
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(kStart + i * 100));
    // Indices 99, 199 and so on fail, so the first 1,000 readings hold 10 failures and index 0 is
    // a good one.
    if (i % 100 == 99) {
        return {records::IsoTime(time), "SIM0001:B", "read-temp", false, "", "",
                {"Timeout occurred", "Torvane module not responding to commands.(1284)"}, 220, std::nullopt, ""};
    }
    // A ramp from 70 to just under 80 that restarts every 6,000 readings (ten minutes), plus
    // repeatable noise of 0 to 1.2. Index 600 gives 70 + 1 + 0.4 = 71.4.
    const double fahrenheit = 70 + static_cast<double>(i % 6000) / 600 + static_cast<double>((i * 7919) % 13) / 10;
    char value[16];
    std::snprintf(value, sizeof value, "%.1f\u00B0 F", fahrenheit);
    return {records::IsoTime(time), "SIM0001:B", "read-temp", true, value, "9101FFFFFFFFFFFFFF", {}, 20, std::nullopt, ""};
}

// `to` is left out, so a call starting at the last one's `to` neither repeats nor skips a reading.
void Fill(trend::SampleSeries& series, std::int64_t from, std::int64_t to) {
    for (std::int64_t i = from; i < to; ++i) series.Add(Reading(i));
}

// Median of kFrames frames: decimate, update the chart, paint it.
double FrameMs(trend::TrendChart& chart, const trend::SampleSeries& series, QImage& canvas) {
    std::vector<double> times;
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        // The span runs from the first sample to the last, so the series must not be empty.
        chart.Show(series, {series[0].timeMs, series[series.Size() - 1].timeMs});
        QPainter painter(&canvas);
        chart.render(&painter);
        // Ending the painter here keeps the finishing of the drawing inside the timed stretch.
        painter.end();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Times decimation alone over the same span as FrameMs, so its share of a frame can be told.
double DecimateMs(const trend::SampleSeries& series, int width) {
    std::vector<double> times;
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        const trend::Trace trace = trend::Decimate(series, {series[0].timeMs, series[series.Size() - 1].timeMs}, width);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (trace.figures.readings == 0) std::puts("no readings?");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication is built, which picks its platform then. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    trend::TrendChart chart(*trend::FindCharted("read-temp"));
    chart.resize(640, 260);
    chart.show();
    QImage canvas(chart.size(), QImage::Format_ARGB32_Premultiplied);

    std::printf("one sample: %zu bytes; a series holds at most %zu (24 h at 10 a second)\n", sizeof(trend::Sample),
                trend::kDefaultCapacity);
    // Taken once the chart is up, so the growth printed below leaves out what Qt and the empty
    // chart hold.
    const double empty = ResidentMiB();
    std::printf("resident with the chart shown, no samples: %.1f MiB\n", empty);
    trend::SampleSeries series("read-temp", "SIM0001:B");
    std::int64_t kept = 0;
    // These are running totals: the one series gets 1,000 readings, then 9,000 more, then 90,000
    // more.
    for (const std::int64_t count : {1'000, 10'000, 100'000}) {
        Fill(series, kept, count);
        kept = count;
        // Runs before chart.Shown() is read below, since it is FrameMs that gives the chart the
        // new samples.
        const double frame = FrameMs(chart, series, canvas);
        std::size_t points = 0;
        for (const auto& segment : chart.Shown().segments) points += segment.size();
        std::printf("%7lld samples: resident %.1f MiB (+%.1f), frame %.2f ms (decimation %.2f ms), "
                    "%zu points and %zu failure markers drawn\n",
                    static_cast<long long>(count), ResidentMiB(), ResidentMiB() - empty, frame,
                    DecimateMs(series, 600), points, chart.Shown().failures.size());
    }

    // A ring of 10^5 that is full: another 10^5, 10^5 more after that.
    trend::SampleSeries ring("read-temp", "SIM0001:B", 100'000);
    // Fills the ring exactly to its capacity, so each reading added after `full` is measured has
    // to displace an older one.
    Fill(ring, 0, 100'000);
    const double full = ResidentMiB();
    Fill(ring, 100'000, 300'000);
    std::printf("a full ring of 10^5 taking 2 x 10^5 more: resident %.1f -> %.1f MiB, %zu kept, frame %.2f ms\n", full,
                ResidentMiB(), ring.Size(), FrameMs(chart, ring, canvas));
    return 0;
}
