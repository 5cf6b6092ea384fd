#pragma once
// A test plan as its file gives it: what every board of a station goes
// through, step by step, and what each step's samples are judged against.

#include "plan/board_run.h"

#include <optional>
#include <string>
#include <vector>

namespace plan {

struct PlanStep {
    std::string name;       // the operation's name unless the plan gives one
    std::string operation;  // a name of records::Operations()
    Limits limits;
    int repeat = 1;         // samples taken, each judged
    double interval = 0;    // seconds between sample starts
};

struct TestPlan {
    std::string name;
    std::string version;
    bool stopOnFail = true;  // a failed step ends that board's run
    std::optional<std::string> serialFormat;  // printf-like, one integer conversion: "TVN%04d"
    std::vector<PlanStep> steps;
};

// The operation that writes the default EEPROM record, and so a new
// board's serial number.
inline constexpr const char* kWriteDefaultOperation = "write-default-ee";

// Whether a board without a serial number would be given one.
bool AssignsSerialNumbers(const TestPlan& plan);

}  // namespace plan
