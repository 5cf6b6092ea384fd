#pragma once
// Which device to open, as the user names it: an index of the device list
// ("1"), a chip's serial number and channel ("FTEMU001:B"), or the USB port
// path the chip is plugged into and a channel ("usb:1-2.3:B"), so that
// identical boards without serial numbers are told apart by their sockets.

#include "common/result.h"
#include "driver/driver_backend.h"

#include <string>
#include <string_view>
#include <vector>

namespace driver {

struct DeviceSelector {
    enum class Kind { Index, Serial, Location };
    Kind kind = Kind::Index;
    int index = 1;
    std::string serial;    // Kind::Serial
    std::string portPath;  // Kind::Location, as Linux names it: "1-2.3"
    char channel = 'B';    // Kind::Serial and Kind::Location
};

DeviceSelector AtIndex(int index);

common::Result<DeviceSelector> ParseDeviceSelector(std::string_view text);
// The selector as the user would write it.
std::string SelectorText(const DeviceSelector& selector);

// How records name a device: "SERIAL:CH" (the serial number escaped as
// every printed device text is), or "usb:PATH:CH" for a chip with no serial
// number, or its index when it has neither.
std::string DeviceName(const DeviceInfo& device);

// Every device of `devices` that `selector` names.
std::vector<DeviceInfo> Matches(const std::vector<DeviceInfo>& devices, const DeviceSelector& selector);

// The one device `selector` names, or a line naming the selector and what
// was found: nothing, or two chips with the same serial number.
common::Result<DeviceInfo> Resolve(const std::vector<DeviceInfo>& devices, const DeviceSelector& selector);

// The line an open by selector that matches nothing says, on every backend:
// Resolve's reason and what to check.
std::string NoMatchLine(const std::string& reason);

}  // namespace driver
