#pragma once
// What a chart draws of a series over a span of time, cut down to its
// pixel width: per pixel column the lowest and highest reading, one marker
// where readings failed, a gap where a column holds only failures, and the
// figures of what is shown. So
// the drawing costs the same for a thousand samples as for a million.

#include "trend/sample_series.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trend {

struct Span {
    std::int64_t fromMs = 0;  // inclusive, since the epoch
    std::int64_t toMs = 0;    // inclusive
};

struct TracePoint {
    std::int64_t timeMs;
    double reading;
};

struct FailureMark {
    std::int64_t timeMs;
    std::size_t sample;  // the series' index of the failed sample, for its messages
};

struct SpanFigures {
    std::size_t readings = 0;  // good ones
    std::size_t failures = 0;
    double latest = 0;  // the last good reading
    double min = 0;
    double max = 0;
    double mean = 0;
};

struct Trace {
    std::vector<std::vector<TracePoint>> segments;  // lines, gaps between them
    std::vector<FailureMark> failures;              // at most one per column
    SpanFigures figures;
};

// The first sample at or after `timeMs` (Size() when none): samples come
// in time order.
std::size_t FirstAt(const SampleSeries& series, std::int64_t timeMs);

Trace Decimate(const SampleSeries& series, Span span, int width);

}  // namespace trend
