#pragma once
// Test plan files: TOML, read and checked whole before any board is opened.
// Every fault names its place, "PLAN:LINE:COLUMN: what is wrong".
//
//     name = "Torvane end of line"
//     version = "3"
//     stop_on_fail = true
//     serial_format = "TVN%04d"
//
//     [[step]]
//     operation = "read-temp"
//     min = 60.0
//     max = 90.0

#include "common/result.h"
#include "plan/test_plan.h"

#include <string>

namespace plan {

common::Result<TestPlan> ReadPlanFile(const std::string& path);
// The same from a plan's text; `path` names it in the faults.
common::Result<TestPlan> ParsePlan(const std::string& text, const std::string& path);

}  // namespace plan
