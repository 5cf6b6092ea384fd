#pragma once
// quillane's own options, read with CLI11 as quillane-cli's are. Qt's
// options (-platform, -style, ...) are let through for Qt; anything else is
// a usage error before any window opens.

#include "front_end/device_options.h"
#include "trend/trend_options.h"

#include <optional>
#include <string>
#include <vector>

namespace panel {

enum class Action { RunPanel, ListDevices, Help, Version, UsageError };

struct CommandLine {
    Action action = Action::RunPanel;
    front_end::DeviceChoice device;            // index 1 on the real chip unless told
    std::string log;                           // empty: no log
    std::optional<trend::TrendOptions> trend;  // empty: no trend window
    bool platformGiven = false;                // -platform, for Qt
    std::string fault;                         // for Action::UsageError
};

// `arguments` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// quillane --help, laid out as quillane-cli's.
std::string HelpText();

// False when the panel has nowhere to show itself: neither DISPLAY nor
// WAYLAND_DISPLAY is set, and no platform was chosen (-platform or
// QT_QPA_PLATFORM).
bool DisplayAvailable(const CommandLine& commandLine);

}  // namespace panel
