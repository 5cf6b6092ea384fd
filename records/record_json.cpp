/*
 * Builds a Record's JSON object; ordered_json keeps the keys in the order listed, which is
 * therefore the order of the output.
 */
#include "records/record_json.h"

#include <cmath>

namespace records {

nlohmann::ordered_json JsonNumber(const std::optional<double>& number) {
    if (!number) return nullptr;
    // Below 1e15 the cast to an integer is exact. NaN and infinity fail the first comparison and
    // stay doubles.
    if (std::abs(*number) < 1e15 && std::trunc(*number) == *number) return static_cast<long long>(*number);
    return *number;
}

// 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235.
double JsonMs(double ms) { return std::round(ms * 1000) / 1000; }

nlohmann::ordered_json RecordObject(const Record& record) {
    return nlohmann::ordered_json{
        {"time", record.time},
        {"device", record.device},
        {"operation", record.operation},
        {"ok", record.ok},
        {"value", record.value},
        {"reply", record.reply},
        {"messages", record.messages},
        {"ms", JsonMs(record.ms)},
        {"number", JsonNumber(record.number)},
        {"unit", record.unit},
    };
}

}  // namespace records
