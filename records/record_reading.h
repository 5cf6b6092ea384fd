#pragma once
// Records read back from the CSV that CsvRow writes (a --log file, an
// export): the inverse of the writer, so what one program wrote another can
// take in again.

#include "common/result.h"
#include "records/record.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Every row under the header, in order; fails naming the line that is not
// a record row.
common::Result<std::vector<Record>> ParseCsvRecords(std::string_view text);
common::Result<std::vector<Record>> ReadCsvRecords(const std::string& path);

// The time IsoTime writes, "2026-12-18T16:48:03.123Z"; empty for any other text.
std::optional<std::chrono::system_clock::time_point> ParseIsoTime(std::string_view text);

}  // namespace records
