#pragma once
// A board's run on standard output, in quillane-cli's formats: text (a
// line a step with its value, limits and verdict, then the board's summary
// line), JSON Lines (an object a sample with the record's keys, then one
// for the board) or CSV (the sample rows under one header).

#include "plan/board_run.h"
#include "records/record_format.h"

#include <string>
#include <vector>

namespace plan {

// What a format writes before any run: the CSV header, else nothing.
std::string RunPreamble(records::Format format);
std::string RunLines(const BoardRun& run, records::Format format);

// The text format's last line: "3 boards: 2 pass, 1 fail".
std::string StationSummary(const std::vector<BoardRun>& runs);

}  // namespace plan
