#pragma once
// quillane-cli's use of the shared device options: checked and their
// backend installed as every command that reaches a device starts, a usage
// error printed; then the board opened as they say.

#include "common/result.h"
#include "driver/device_selector.h"
#include "front_end/device_options.h"

#include <optional>
#include <string>

namespace cli {

// The options checked and their backend installed, as every command that
// reaches a device starts; empty when they are not usable, the usage error
// (exit status kUsageError) then printed.
struct PreparedDevice {
    front_end::DeviceChoice choice;
    driver::BackendGuard backend;
};
std::optional<PreparedDevice> PrepareDevice(const front_end::DeviceOptions& options);
// The board's connection, open on the installed backend. The choice of
// device stays in place while this lives, so what asks later which device
// is open (the EEPROM backup's name) hears the same answer.
struct OpenedBoard {
    std::string name;  // as records show it: "FTEMU001:B"
    common::ScopedHook<driver::DeviceSelector> choice;
};

// Opens the board as `choice` says, or gives the one line saying why it
// could not be opened (exit status kNoDevice).
common::Result<OpenedBoard> OpenBoard(const front_end::DeviceChoice& choice);

}  // namespace cli
