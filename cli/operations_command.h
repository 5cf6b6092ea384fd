#pragma once
// quillane-cli's main command: OPERATION... run in the order given (a
// round), the round repeated --repeat times, --interval seconds between
// round starts; one record per operation on standard output and, with
// --log, in the log file; every boxed text also on standard error.

#include "cli/device_options.h"
#include "records/record_format.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace cli {

struct OperationsOptions {
    std::vector<std::string> operations;
    int repeat = 1;
    double interval = 0;
    std::string log;
    bool noBackup = false;  // write-default-ee writes without a backup
};

// Adds OPERATION..., --repeat, --interval, --log and --no-backup to `command`.
void AddOperationsOptions(CLI::App& command, OperationsOptions& options);

// The exit status.
int RunOperations(const OperationsOptions& options, const front_end::DeviceOptions& device, records::Format format);

}  // namespace cli
