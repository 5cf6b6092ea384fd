#pragma once
// The options that say which board a command talks to, and how: --device,
// --simulate[=SPEC] and --trace. Every command that opens the board takes
// them; they are checked before anything is opened (a bad one is a usage
// error), then the board is opened as they say.

#include "board/link.h"
#include "common/result.h"
#include "driver/device_selector.h"
#include "sim/board_settings.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

struct DeviceOptions {
    std::string device;                   // empty: index 1
    std::optional<std::string> simulate;  // set: the simulated board with this SPEC
    std::string trace;                    // empty: no trace; "-": standard error
};

// Adds --device, --simulate[=SPEC] and --trace to `command`.
void AddDeviceOptions(CLI::App& command, DeviceOptions& options);

// The options checked: what to open and on which backend.
struct DeviceChoice {
    driver::DeviceSelector selector;
    std::optional<sim::BoardSettings> simulatedBoard;  // empty: real chips
    std::string trace;
};

// A usage error names the bad option.
common::Result<DeviceChoice> CheckDeviceOptions(const DeviceOptions& options);

// Installs the backend the choice names, traced when asked; fails (a usage
// error) when the trace file cannot be opened.
common::Result<driver::BackendGuard> InstallBackend(const DeviceChoice& choice);

// The options checked and their backend installed, as every command that
// reaches a device starts; empty when they are not usable, the usage error
// (exit status kUsage) then printed.
struct PreparedDevice {
    DeviceChoice choice;
    driver::BackendGuard backend;
};
std::optional<PreparedDevice> PrepareDevice(const DeviceOptions& options);

// The board's link, open on the installed backend as `choice` says, or the
// one line saying why it could not be opened (exit status kNoDevice).
common::Result<board::Link> OpenBoard(const DeviceChoice& choice);

}  // namespace cli
