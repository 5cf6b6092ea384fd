#pragma once
// The options both programs take to say which board they talk to, and how:
// --device, --simulate[=SPEC], --trace and --trace-format, and --list-devices. They are
// checked before anything is opened (a bad one is a usage error), then the
// backend they name is installed.

#include "common/result.h"
#include "driver/device_selector.h"
#include "driver/trace_sink.h"
#include "sim/board_settings.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace front_end {

struct DeviceOptions {
    std::string device;                   // empty: index 1
    std::optional<std::string> simulate;  // set: the simulated board with this SPEC
    std::string trace;                    // empty: no trace; "-": standard error
    driver::TraceFormat traceFormat = driver::TraceFormat::Text;
};

// Adds --device, --simulate[=SPEC], --trace and --trace-format to `command`.
void AddDeviceOptions(CLI::App& command, DeviceOptions& options);
// --device taken any number of times, one board each (a station's boards).
void AddDevicesOption(CLI::App& command, std::vector<std::string>& devices);

// Adds --list-devices to `command`.
void AddListDevicesFlag(CLI::App& command, bool& listDevices);

// The options checked: what to open and on which backend.
struct DeviceChoice {
    driver::DeviceSelector selector;
    std::optional<sim::BoardSettings> simulatedBoard;  // empty: real chips
    std::string trace;
    driver::TraceFormat traceFormat = driver::TraceFormat::Text;
};

// A usage error names the bad option.
common::Result<DeviceChoice> CheckDeviceOptions(const DeviceOptions& options);

// The backend installed, and with --trace the trace sink its exchanges and
// calls go to; both put back as this ends.
struct InstalledBackend {
    std::optional<common::ScopedHook<std::shared_ptr<driver::TraceSink>>> trace;
    driver::BackendGuard backend;
};

// Installs the backend the choice names, traced when asked; fails (a usage
// error) when the trace file cannot be opened.
common::Result<InstalledBackend> InstallChosenBackend(const DeviceChoice& choice);

}  // namespace front_end
