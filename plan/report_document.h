#pragma once
// One board's run as one JSON document: the plan, the station, the unit,
// when, the verdict, and every step with its limits and samples. The
// report files and the results store write this same document.

#include "plan/board_run.h"

#include <nlohmann/json.hpp>

namespace plan {

nlohmann::ordered_json ReportDocument(const BoardRun& run);

// A step's limits as JSON: only those the plan set.
nlohmann::ordered_json LimitsObject(const Limits& limits);

}  // namespace plan
