#pragma once
// One board's run of a test plan, as the reports, the JUnit file and the
// results store write it down: every step with its limits, every sample
// with its record and verdict.

#include "plan/verdict.h"
#include "records/record.h"

#include <optional>
#include <string>
#include <vector>

namespace plan {

// What a step's samples are judged against; a step with none of them must
// simply succeed.
struct Limits {
    std::optional<double> min, max;
    std::optional<double> marginalMin, marginalMax;  // in limits but outside these: marginal
    std::optional<std::string> equals;               // the text value, exactly
    std::optional<std::string> matches;              // the text value, an ECMAScript regex
};

struct Sample {
    int index = 0;  // from 1, in the step
    records::Record record;
    Verdict verdict = Verdict::pass;
};

struct StepRun {
    int index = 0;  // from 1, in the plan
    std::string name;
    std::string operation;
    Limits limits;
    std::vector<Sample> samples;
    Verdict verdict = Verdict::pass;
};

struct BoardRun {
    std::string runId;  // chosen by the station, unique across stations
    std::string plan;   // the plan's name
    std::string planVersion;
    std::string station;
    std::string unit;    // the serial number, or "usb-PORT" without one
    std::string device;  // as resolved: "FTEMU001:B"
    std::string started, finished;  // UTC, ISO 8601 with milliseconds
    Verdict verdict = Verdict::pass;
    std::vector<StepRun> steps;
    std::vector<std::string> messages;  // why the board could not be opened (verdict error)
};

}  // namespace plan
