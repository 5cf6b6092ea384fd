/*
 * Serial numbers are assigned only when a plan has both a serial_format and a write-default-ee
 * step.
 */
#include "plan/test_plan.h"

#include <algorithm>

namespace plan {

bool AssignsSerialNumbers(const TestPlan& plan) {
    return plan.serialFormat &&
           std::any_of(plan.steps.begin(), plan.steps.end(),
                       [](const PlanStep& step) { return step.operation == kWriteDefaultOperation; });
}

}  // namespace plan
