#pragma once
// quillane-cli --list-devices: the driver's device list, the entry --device
// (or index 1) resolves to marked; exit 1 when some chip's descriptors could
// not be read (the backend has said why).

#include "front_end/device_options.h"
#include "records/record_format.h"

namespace cli {

int RunListDevices(const front_end::DeviceOptions& device, records::Format format);

}  // namespace cli
