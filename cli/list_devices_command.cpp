#include "cli/list_devices_command.h"

#include "cli/exit_status.h"
#include "records/device_table.h"

#include <cstdio>

namespace cli {

int ListDevices(const DeviceOptions& device, records::Format format) {
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsage;
    const std::vector<driver::DeviceInfo> devices = driver::InstalledBackend()->ListDevices();
    std::fputs(records::FormatDeviceList(devices, prepared->choice.selector, "quillane-cli", format).c_str(), stdout);
    // The backend said why, chip by chip, as it failed to read them.
    return records::AnyUnreadable(devices) ? kSomeFailed : kAllSucceeded;
}

}  // namespace cli
