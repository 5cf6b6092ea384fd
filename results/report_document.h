#pragma once
// One board run as the JSON document of the report files: plan name and
// version, station, unit, device, started and finished, verdict, and every
// step with its limits and samples.

#include "plan/board_run.h"

#include <nlohmann/json.hpp>

namespace results {

nlohmann::ordered_json ReportDocument(const plan::BoardRun& run);

}  // namespace results
