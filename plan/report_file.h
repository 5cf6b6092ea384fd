#pragma once
// --report-dir: one report document per board run, DIR/UNIT-STAMP.json
// (UNIT-20261218T164803Z.json), written whole and never over another.

#include "common/result.h"
#include "plan/board_run.h"

#include <filesystem>
#include <string>

namespace plan {

// Gives the path written.
common::Result<std::filesystem::path> WriteReportFile(const std::filesystem::path& folder, const BoardRun& run);

// The file name's stem: the unit id with anything but letters, digits, '-',
// '_' and '.' made '_' (a serial number is the board's, not ours to trust
// in a path), then the start in UTC to the second.
std::string ReportStem(const BoardRun& run);

}  // namespace plan
