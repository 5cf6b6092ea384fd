#pragma once
// The driver's device list as both programs print it: a table for people,
// JSON Lines or CSV for scripts. The entry the selector resolves to is
// marked as the one the program opens.

#include "driver/device_selector.h"
#include "records/record_format.h"

#include <string>
#include <string_view>
#include <vector>

namespace records {

// Says so when the selector resolves to nothing.
std::string FormatDeviceList(const std::vector<driver::DeviceInfo>& devices, const driver::DeviceSelector& selector,
                             std::string_view program, Format format = Format::Text);

// True when some chip's descriptors could not be read (access denied).
bool AnyUnreadable(const std::vector<driver::DeviceInfo>& devices);

}  // namespace records
