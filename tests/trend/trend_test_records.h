#pragma once
// Records as the board link writes them, at chosen times, for the trend's
// series.

#include "records/record.h"
#include "records/recorded_run.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace trend_test {

inline std::string TimeAt(std::int64_t ms) {
    return records::IsoTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
}

inline constexpr std::int64_t kStart = 1'797'612'483'000;  // 2026-12-18, a whole second

inline records::Record Temperature(std::int64_t ms, const std::string& value = "77.1\u00B0 F") {
    return {TimeAt(ms), "SIM0001:B", "read-temp", true, value, "9101FFFFFFFFFFFFFF", {}, 20.125, std::nullopt, ""};
}

inline records::Record FailedTemperature(std::int64_t ms) {
    return {TimeAt(ms), "SIM0001:B", "read-temp", false, "", "",
            {"Timeout occurred", "Torvane module not responding to commands.(1284)"}, 220.25, std::nullopt, ""};
}

}  // namespace trend_test
