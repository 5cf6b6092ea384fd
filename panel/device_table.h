#pragma once

#include "driver/driver_backend.h"

#include <string>
#include <vector>

namespace panel {

// The driver's devices as a table, one line a device, the one at
// `openedIndex` marked; says so when that device is missing.
std::string FormatDeviceList(const std::vector<driver::DeviceInfo>& devices, int openedIndex);

}  // namespace panel
