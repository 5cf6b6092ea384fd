#pragma once
// Runs read back from the store, newest first, each with its steps and
// samples as they were stored.

#include "plan/board_run.h"
#include "results/database.h"
#include "results/run_filter.h"

#include <vector>

namespace results {

common::Result<std::vector<plan::BoardRun>> FindRuns(Database& database, const RunFilter& filter);

}  // namespace results
