#pragma once
// The driver's device list on libftdi: every FTDI chip libftdi finds with its
// default vendor and product ids, in the order it enumerates them, each
// channel of a multi-channel chip counted as its own device (channel A
// first). Building the list reads descriptors only: it never claims a channel
// or detaches a driver.

#include "driver/driver_backend.h"

#include <ftdi.h>

#include <string>
#include <vector>

namespace ftdi {

struct ChannelSlot {
    libusb_device* device = nullptr;  // referenced by the list that holds the slot
    int channel = 0;                  // 0 is channel A
    std::string chip;                 // e.g. "FT2232C/D"
    int bus = 0;
    int address = 0;
    std::string portPath;             // "1-2.3", as Linux names the socket
    std::uint16_t release = 0;        // bcdDevice
};

class DeviceList {
public:
    // Enumerates with `context`, which must outlive the list.
    explicit DeviceList(ftdi_context* context);
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // libftdi's result: the number of chips, or negative on failure.
    int Status() const { return status_; }
    const std::vector<ChannelSlot>& Channels() const { return channels_; }

private:
    void AddChip(libusb_device* device);

    ftdi_device_list* list_ = nullptr;
    std::vector<ChannelSlot> channels_;
    int status_ = 0;
};

// How error lines name a device: "FT2232C/D channel B (index 1, USB bus 1 device 4)".
std::string DescribeChannel(const ChannelSlot& slot, int index);

// The channel at `index` of the list as the driver lists it, without the
// chip's strings.
driver::DeviceInfo ChannelInfo(const ChannelSlot& slot, int index);

// Which strings of each chip a description of the list reads. Each chip
// read costs a device open and a string request per string on the bus.
enum class ChipStrings { None, Serial, SerialAndDescription };

// The channels of `list` (enumerated with `context`) as the driver lists
// them, with the chip strings `wanted`, read from the string descriptors
// without claiming the chip.
std::vector<driver::DeviceInfo> DescribeDevices(ftdi_context* context, const DeviceList& list, ChipStrings wanted);

// The device list with each chip's description and serial number.
std::vector<driver::DeviceInfo> ListDevices();

}  // namespace ftdi
