#pragma once
// --list-devices, as both programs print it: the driver's device list, the
// entry the chosen device resolves to marked as the one the program opens.

#include "driver/device_selector.h"
#include "records/record_format.h"

#include <string_view>

namespace front_end {

// Prints the installed backend's device list on standard output. False when
// some chip's descriptors could not be read (the backend has said why, chip
// by chip, as it failed to read them).
bool PrintDeviceList(const driver::DeviceSelector& chosen, std::string_view program,
                     records::Format format = records::Format::Text);

}  // namespace front_end
