#pragma once
// --junit: the boards' runs as JUnit XML, the form CI servers read: one
// testsuite per board named by its unit id, one testcase per step, a
// failure for a failed step, a skipped one for each step of the plan a
// board did not reach, an error for a board that could not be opened, the
// measured values as the suite's properties.

#include "plan/board_run.h"
#include "plan/test_plan.h"

#include <string>
#include <vector>

namespace plan {

std::string JunitDocument(const TestPlan& plan, const std::vector<BoardRun>& runs);

}  // namespace plan
