#pragma once
// --since and --until: ISO 8601 ("2026-12-18", "2026-12-18T16:48",
// "2026-12-18T16:48:03Z", "...+01:00"; local time without a zone) or
// relative to now ("-7d", "-12h", "-30m", "-2w", "-90s"), as the store's
// UTC text, so they compare with its times as text.

#include "common/result.h"

#include <chrono>
#include <string>
#include <string_view>

namespace results {

common::Result<std::string> TimeBound(std::string_view text, std::chrono::system_clock::time_point now);

// "2026-12-18T16:48:03.123Z"
std::string UtcText(std::chrono::system_clock::time_point when);

}  // namespace results
