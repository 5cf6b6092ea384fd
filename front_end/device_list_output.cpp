/*
 * Prints the installed backend's devices and reports whether all were readable; a backend must be
 * installed first.
 */
#include "front_end/device_list_output.h"

#include "records/device_table.h"

#include <cstdio>
#include <vector>

namespace front_end {

bool PrintDeviceList(const driver::DeviceSelector& chosen, std::string_view program, records::Format format) {
    const std::vector<driver::DeviceInfo> devices = driver::InstalledBackend()->ListDevices();
    std::fputs(records::FormatDeviceList(devices, chosen, program, format).c_str(), stdout);
    // Judged after printing, so the readable devices are listed even on failure.
    return !records::AnyUnreadable(devices);
}

}  // namespace front_end
