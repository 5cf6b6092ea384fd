#pragma once
// Runs read from the store written out for `quillane-cli results`: text
// (a line per run, then a line per sample), JSON Lines (one report
// document per run) or CSV (one row per sample, with its run's columns).

#include "plan/board_run.h"
#include "records/record_format.h"

#include <string>
#include <vector>

namespace results {

std::string RunListing(const std::vector<plan::BoardRun>& runs, records::Format format);

}  // namespace results
