/*
 * Turns the device options into a selector, prints the list for it and maps the outcome to an exit
 * status.
 */
#include "cli/list_devices_command.h"

#include "cli/device_options.h"
#include "cli/exit_status.h"
#include "front_end/device_list_output.h"

namespace cli {

int RunListDevices(const front_end::DeviceOptions& device, records::Format format) {
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsageError;
    const bool listed = front_end::PrintDeviceList(prepared->choice.selector, "quillane-cli", format);
    // A false listing gives 1; 3 is kept for a board that cannot be opened.
    return TraceKept(listed ? kAllSucceeded : kSomeFailed);
}

}  // namespace cli
