#pragma once
// What the trend window is asked for: `--trend[=OPERATIONS]`, a comma list
// of the board's numeric operations, and `--interval=SECONDS` between
// samples. No Qt in it.

#include "common/result.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace trend {

// A numeric operation as its chart shows it.
struct ChartedOperation {
    std::string_view name;   // the operation table's: "read-temp"
    std::string_view title;  // "Read Temp", as its button says
    std::string_view unit;   // on the axis: "°F"; empty for a plain count
    int decimals;            // as the read-out shows it
};

const std::vector<ChartedOperation>& ChartedOperations();
// Null for an operation without a chart (no number, or none at all).
const ChartedOperation* FindCharted(std::string_view name);

inline constexpr std::chrono::milliseconds kShortestInterval{100};

struct TrendOptions {
    std::vector<std::string> operations{"read-temp", "read-ad5"};
    std::chrono::milliseconds interval{1000};
};

// "read-temp,read-ad5"; each at most once.
common::Result<std::vector<std::string>> ParseOperations(std::string_view list);
// "0.5": at least 0.1 seconds.
common::Result<std::chrono::milliseconds> ParseInterval(std::string_view seconds);

}  // namespace trend
