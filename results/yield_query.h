#pragma once
// Yield: per day (UTC), station, plan or step, how many units were tested
// and how each came out. A unit counts once per group, by its last run
// there; first-pass yield is the share of units whose first run there
// passed (pass or marginal: marginal passes).

#include "results/database.h"
#include "results/run_filter.h"

#include <string>
#include <vector>

namespace results {

enum class YieldBy { Day, Station, Plan, Step };

struct YieldRow {
    std::string group;  // "2026-12-18", the station, the plan or the step's name
    std::int64_t runs = 0;
    std::int64_t units = 0;
    std::int64_t passed = 0, marginal = 0, failed = 0, error = 0;
    std::int64_t firstPass = 0;  // units whose first run passed
    double FirstPassYield() const { return units == 0 ? 0 : static_cast<double>(firstPass) / static_cast<double>(units); }
};

// Groups in order of their names.
common::Result<std::vector<YieldRow>> FindYield(Database& database, const RunFilter& filter, YieldBy by);

}  // namespace results
