#include "cli/list_devices_command.h"

#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "records/device_table.h"

#include <cstdio>

namespace cli {

int ListDevices(const DeviceOptions& device, records::Format format) {
    const common::Result<DeviceChoice> choice = CheckDeviceOptions(device);
    if (!choice) {
        PrintError(choice.error() + " (see --help)");
        return kUsage;
    }
    const common::Result<driver::BackendGuard> installed = InstallBackend(*choice);
    if (!installed) {
        PrintError(installed.error());
        return kUsage;
    }
    const std::vector<driver::DeviceInfo> devices = driver::InstalledBackend()->ListDevices();
    std::fputs(records::FormatDeviceList(devices, choice->selector, "quillane-cli", format).c_str(), stdout);
    if (!records::AnyUnreadable(devices)) return kAllSucceeded;
    std::fputs(records::UnreadableHint("quillane-cli").c_str(), stderr);
    return kSomeFailed;
}

}  // namespace cli
