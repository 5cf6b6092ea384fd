#pragma once
// quillane's own options. Qt's options (-platform, -style, ...) are let
// through for Qt; anything else is refused before any window opens.

#include "sim/board_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace panel {

enum class Action { RunPanel, ListDevices, Help, Version, Refuse };

struct CommandLine {
    Action action = Action::RunPanel;
    std::optional<sim::BoardSettings> simulatedBoard;  // empty: the real chip
    std::string fault;                             // for Action::Refuse
};

// `arguments` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace panel
