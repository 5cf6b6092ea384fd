/*
 * Reduces a time span of samples to what a given pixel width can show, in one pass over the
 * series. A binary search finds the first sample, and the decimator then gathers readings column
 * by column, writing out a column when the next begins. The samples must come in time order, since
 * a finished column is never reopened.
 */
#include "trend/decimation.h"

#include <algorithm>

namespace trend {
namespace {

// One pixel column's readings.
struct Column {
    // No real column is -1, so the first sample always starts a new one, and flushing this empty
    // column adds nothing.
    int index = -1;
    bool failed = false;
    std::size_t count = 0;
    TracePoint low{};
    TracePoint high{};
};

class Decimator {
public:
    Decimator(Span span, int width) : span_(span), width_(std::max(width, 1)) {}

    void Take(const Sample& sample, std::size_t index) {
        MoveTo(ColumnOf(sample.timeMs));
        if (sample.ok) return TakeReading(sample);
        ++trace_.figures.failures;
        // Later failures in the column are counted but get no marker.
        if (column_.failed) return;
        column_.failed = true;
        trace_.failures.push_back({sample.timeMs, index});
    }

    Trace Finish() {
        // The last column is still pending here and must be flushed before its segment closes. The
        // trace is moved out, so Finish ends the decimator's use.
        FlushColumn();
        CloseSegment();
        SpanFigures& figures = trace_.figures;
        if (figures.readings > 0) figures.mean = sum_ / static_cast<double>(figures.readings);
        return std::move(trace_);
    }

private:
    int ColumnOf(std::int64_t timeMs) const {
        // At least 1, so a span of zero length doesn't divide by zero.
        const std::int64_t length = std::max<std::int64_t>(span_.toMs - span_.fromMs, 1);
        const std::int64_t column = (timeMs - span_.fromMs) * width_ / length;
        // With 0 to 1000 ms on 100 pixels, 505 falls in column 50; 1000 gives 100 and is clamped
        // to 99.
        return static_cast<int>(std::clamp<std::int64_t>(column, 0, width_ - 1));
    }

    void MoveTo(int column) {
        if (column == column_.index) return;
        FlushColumn();
        column_ = Column{column};
    }

    void TakeReading(const Sample& sample) {
        const TracePoint point{sample.timeMs, sample.reading};
        if (column_.count == 0 || point.reading < column_.low.reading) column_.low = point;
        if (column_.count == 0 || point.reading > column_.high.reading) column_.high = point;
        ++column_.count;
        SpanFigures& figures = trace_.figures;
        // The first reading sets the minimum, as the initial 0 would beat any positive value.
        figures.min = figures.readings == 0 ? point.reading : std::min(figures.min, point.reading);
        figures.max = figures.readings == 0 ? point.reading : std::max(figures.max, point.reading);
        figures.latest = point.reading;
        ++figures.readings;
        sum_ += point.reading;
    }

    // The column's lowest and highest readings, in the order they came. A
    // column of failures only is a gap; a failure beside good readings in
    // one column is narrower than a pixel, and only its marker shows.
    void FlushColumn() {
        if (column_.count == 0) {
            if (column_.failed) CloseSegment();
            return;
        }
        const bool lowFirst = column_.low.timeMs <= column_.high.timeMs;
        segment_.push_back(lowFirst ? column_.low : column_.high);
        // A single reading is both lowest and highest and goes in once.
        if (column_.count > 1) segment_.push_back(lowFirst ? column_.high : column_.low);
        column_.count = 0;
    }

    void CloseSegment() {
        if (segment_.empty()) return;
        trace_.segments.push_back(std::move(segment_));
        segment_.clear();
    }

    Span span_;
    int width_;
    Column column_;
    std::vector<TracePoint> segment_;
    double sum_ = 0;
    Trace trace_;
};

}  // namespace

// For times 10, 20, 20, 30 and the time 20 this returns 1, the first of the equal ones.
std::size_t FirstAt(const SampleSeries& series, std::int64_t timeMs) {
    std::size_t low = 0;
    std::size_t high = series.Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (series[middle].timeMs < timeMs) low = middle + 1;
        else high = middle;
    }
    return low;
}

Trace Decimate(const SampleSeries& series, Span span, int width) {
    Decimator decimator(span, width);
    for (std::size_t i = FirstAt(series, span.fromMs); i < series.Size() && series[i].timeMs <= span.toMs; ++i) {
        decimator.Take(series[i], i);
    }
    return decimator.Finish();
}

}  // namespace trend
