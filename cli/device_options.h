#pragma once
// quillane-cli's use of the shared device options: checked and their
// backend installed as every command that reaches a device starts, a usage
// error printed; then the board opened as they say.

#include "board/link.h"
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
    front_end::InstalledBackend backend;
};
std::optional<PreparedDevice> PrepareDevice(const front_end::DeviceOptions& options);

// `status` once the trace's entries are on disk, called while the device is
// still prepared: a trace that could not be written is said, and fails a
// command that had succeeded.
int TraceKept(int status);

// The board's link, open on the installed backend as `choice` says, or the
// one line saying why it could not be opened (exit status kNoDevice).
common::Result<board::Link> OpenBoard(const front_end::DeviceChoice& choice);

}  // namespace cli
