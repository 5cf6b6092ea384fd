#pragma once
// Board runs as a station's runner hands them over, for the results
// store's tests: a plan of a numeric step sampled `samples` times and an
// id step, with the unit, time and verdict the test names.

#include "plan/board_run.h"

#include <string>

namespace testing_support {

struct RunSpec {
    std::string runId;
    std::string unit = "TVN0042";
    std::string started = "2026-12-18T09:00:00.000Z";
    plan::Verdict verdict = plan::Verdict::pass;
    std::string station = "station-1";
    std::string plan = "Torvane end of line";
    int samples = 3;
};

inline plan::BoardRun MakeRun(const RunSpec& spec) {
    plan::BoardRun run;
    run.runId = spec.runId;
    run.plan = spec.plan;
    run.planVersion = "3";
    run.station = spec.station;
    run.unit = spec.unit;
    run.device = "FTEMU001:B";
    run.started = spec.started;
    run.finished = spec.started.substr(0, 17) + "09.500Z";
    run.verdict = spec.verdict;

    plan::StepRun id{1, "board-id", "board-id", {}, {}, plan::Verdict::pass};
    id.limits.matches = "^T2C-";
    records::Record idRecord{spec.started, run.device, "board-id", true, "T2C-01", "0154", {}, 1.5, {}, ""};
    id.samples.push_back({1, idRecord, plan::Verdict::pass});
    run.steps.push_back(id);

    plan::StepRun temperature{2, "board temperature", "read-temp", {}, {}, spec.verdict};
    temperature.limits.min = 60.0;
    temperature.limits.max = 90.0;
    temperature.limits.marginalMin = 62.0;
    for (int i = 1; i <= spec.samples; ++i) {
        const double number = 70.0 + i / 10.0;
        records::Record record{spec.started, run.device, "read-temp", true, std::to_string(number).substr(0, 4) + "° F",
                               "0191", {}, 2.25, number, "°F"};
        const plan::Verdict verdict = i == spec.samples ? spec.verdict : plan::Verdict::pass;
        if (verdict == plan::Verdict::error) record = {spec.started, run.device, "read-temp", false, "", "", {"Timeout occurred"}, 1000, {}, ""};
        temperature.samples.push_back({i, record, verdict});
    }
    run.steps.push_back(temperature);
    return run;
}

}  // namespace testing_support
