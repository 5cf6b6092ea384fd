#pragma once
// quillane's own options. Qt's options (-platform, -style, ...) are let
// through for Qt; anything else is refused before any window opens.

#include "driver/device_selector.h"
#include "sim/board_settings.h"
#include "trend/trend_options.h"

#include <optional>
#include <string>
#include <vector>

namespace panel {

enum class Action { RunPanel, ListDevices, Help, Version, Refuse };

struct CommandLine {
    Action action = Action::RunPanel;
    std::optional<sim::BoardSettings> simulatedBoard;  // empty: the real chip
    driver::DeviceSelector device = driver::AtIndex(1);
    std::string log;                                   // empty: no log
    std::string trace;                                 // empty: no trace; "-": standard error
    std::optional<trend::TrendOptions> trend;          // empty: no trend window
    bool platformGiven = false;                        // -platform, for Qt
    std::string fault;                                 // for Action::Refuse
};

// `arguments` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// False when the panel has nowhere to show itself: neither DISPLAY nor
// WAYLAND_DISPLAY is set, and no platform was chosen (-platform or
// QT_QPA_PLATFORM).
bool DisplayAvailable(const CommandLine& commandLine);

extern const char* const kUsage;

}  // namespace panel
