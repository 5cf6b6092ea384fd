/*
 * Holds the fixed table of operations that can be charted and checks the two command line values
 * against it and against the shortest interval. Parsing stops at the first problem and returns a
 * message naming the option.
 */
#include "trend/trend_options.h"

#include "records/operation_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace trend {

namespace {

// Its unit and digits as the operation's read-out shows them.
ChartedOperation Charted(std::string_view name, std::string_view title) {
    // The name must be in the operation table and have a read-out, as neither is checked here.
    const board::ReadoutFormat& readout = *records::FindOperation(name)->readout;
    return {name, title, readout.unit, readout.decimals};
}

}  // namespace

const std::vector<ChartedOperation>& ChartedOperations() {
    // Built on the first call and not changed afterwards, so pointers from FindCharted and the
    // references the charts keep stay valid.
    static const std::vector<ChartedOperation> operations{
        Charted("read-temp", "Read Temp"),
        Charted("read-ad5", "Read A/D Ch5"),
        Charted("read-a0", "Read A0"),
        Charted("convert-a0", "Convert A0"),
    };
    return operations;
}

const ChartedOperation* FindCharted(std::string_view name) {
    const auto& operations = ChartedOperations();
    const auto found = std::find_if(operations.begin(), operations.end(),
                                    [&](const ChartedOperation& operation) { return operation.name == name; });
    return found != operations.end() ? &*found : nullptr;
}

common::Result<std::vector<std::string>> ParseOperations(std::string_view list) {
    std::vector<std::string> names;
    std::size_t from = 0;
    // The test is <= so that an empty last piece is still looked at: "read-temp," leaves from at
    // 10, equal to the size, and the empty name is refused. An empty list fails in the same way.
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string name(list.substr(from, comma - from));
        from = comma + 1;
        if (!FindCharted(name)) {
            return common::Failure("--trend: '" + name +
                                   "' is not a numeric operation (read-temp, read-ad5, read-a0, convert-a0)");
        }
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return common::Failure("--trend: " + name + " given twice");
        }
        names.push_back(name);
    }
    return names;
}

common::Result<std::chrono::milliseconds> ParseInterval(std::string_view seconds) {
    double value = 0;
    const char* end = seconds.data() + seconds.size();
    const auto [stop, error] = std::from_chars(seconds.data(), end, value);
    // The whole text must be used up, so "0.5s" is refused; from_chars also accepts "inf" and
    // "nan", which the last test catches.
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return common::Failure("--interval: '" + std::string(seconds) + "' is not a number of seconds");
    }
    const std::chrono::milliseconds interval{std::llround(value * 1000)};
    // Compared after rounding to milliseconds: 0.0996 becomes 100 and passes, 0.099 becomes 99 and
    // does not.
    if (interval < kShortestInterval) return common::Failure("--interval: at least 0.1 seconds");
    return interval;
}

}  // namespace trend
