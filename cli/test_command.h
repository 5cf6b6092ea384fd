#pragma once
// `quillane-cli test PLAN`: a test plan run on each board of the station at
// once, every sample judged against the plan's limits, a report per board,
// JUnit XML for CI, new boards given serial numbers from a counter, and
// every run kept in the results store.

#include "cli/device_options.h"
#include "records/record_format.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct TestOptions {
    std::string plan;
    std::vector<std::string> devices;  // --device, one a board
    bool all = false;                  // channel B of every dual-channel chip on the bus
    std::string reportDir;
    std::string junit;
    std::string station;  // empty: the host name
    std::string serialCounter;
    std::optional<std::string> results;  // --results; unset: QUILLANE_RESULTS, else the default store
};

// Adds `test` with its own options to `app`; the device options (--simulate,
// --trace), --format and --log of `app` may be given after it too.
CLI::App* AddTestCommand(CLI::App& app, TestOptions& options);

// The exit status: 2 for a bad plan or option, nothing opened; 3 when a
// board could not be opened (the others still ran); else 1 when a board
// failed, or a run was kept neither in the store nor in the spool; else 0
// (marginal boards pass).
int RunTest(const TestOptions& options, const front_end::DeviceOptions& device, const std::string& log,
            records::Format format);

}  // namespace cli
