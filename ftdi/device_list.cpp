/*
 * Flattens the FTDI chips libftdi finds into one list of channels, where a channel's position is
 * its device index. The DeviceList constructor fills that list from USB descriptors alone.
 * DescribeDevices then walks it in order and, when strings are wanted, has libftdi open each chip
 * once for them. ListDevices runs the whole path on a context of its own.
 */
#include "ftdi/device_list.h"

#include "driver/hex_text.h"
#include "eeprom/chip_kinds.h"
#include "ftdi/error_report.h"
#include "ftdi/libftdi_context.h"

#include <libusb.h>

#include <algorithm>

namespace ftdi {
namespace {

constexpr int kMaxChannels = 4;  // libftdi selects channels A to D

// The chip generation by its release number; a release the chip table does
// not know is still listed, by its number.
std::string ChipName(std::uint16_t bcdDevice) {
    if (const eeprom::ChipKind* chip = eeprom::FindChip(bcdDevice)) return chip->name;
    return "FTDI chip " + driver::HexNumber(bcdDevice, 4);
}

// A channel is an interface of the chip's one configuration.
int CountChannels(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    // A chip whose configuration cannot be read still counts as one channel, so it stays in the
    // list.
    if (libusb_get_config_descriptor(device, 0, &config) < 0) return 1;
    // Kept within 1 to 4: a chip reporting 0 interfaces is listed once, one reporting 6 gets four
    // entries.
    const int channels = std::clamp<int>(config->bNumInterfaces, 1, kMaxChannels);
    libusb_free_config_descriptor(config);
    return channels;
}

// Bus number, then the ports from the root hub down: "1-2.3".
std::string PortPath(libusb_device* device) {
    std::uint8_t ports[8] = {};
    // On an error the result is negative and the loop adds nothing, so the path is the bus number
    // alone. Bus 1 with ports 2 and 3 gives "1-2.3".
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    std::string path = std::to_string(libusb_get_bus_number(device));
    for (int i = 0; i < depth; ++i) path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    return path;
}

struct StringsRead {
    std::string description;
    std::string serialNumber;
    // False only when the chip could not be opened; a missing string leaves it true.
    bool readable = true;
};

// libftdi opens the device for this without claiming any channel, and reads
// only the strings it is given room for. A chip with no serial number fails
// the serial read; the description stays.
StringsRead ReadStrings(ftdi_context* context, const ChannelSlot& slot, int index, ChipStrings wanted) {
    // No strings wanted: the chip is not opened, and the record still counts as readable.
    if (wanted == ChipStrings::None) return {};
    char description[128] = {};
    char serial[128] = {};
    const bool withDescription = wanted == ChipStrings::SerialAndDescription;
    const int status = ftdi_usb_get_strings(context, slot.device, nullptr, 0, withDescription ? description : nullptr,
                                            sizeof description, serial, sizeof serial);
    constexpr int kOpenFailed = -4;
    // Failures other than the open are not reported. Both buffers start zeroed, so a string that
    // was not read comes out empty.
    if (status != kOpenFailed) return {description, serial};
    ReportError("cannot read the description of " + DescribeChannel(slot, index) + ": " +
                LibftdiError(context, status) + "; " + OpenFailureAdvice(status));
    return {description, serial, false};
}

}  // namespace

DeviceList::DeviceList(ftdi_context* context) {
    status_ = ftdi_usb_find_all(context, &list_, 0, 0);  // 0, 0: libftdi's own FTDI ids
    for (ftdi_device_list* node = list_; node != nullptr; node = node->next) AddChip(node->dev);
}

// Frees the nodes and drops their device references, so a slot's `device` must not be used after
// this.
DeviceList::~DeviceList() { ftdi_list_free(&list_); }

// Appends a chip's channels next to each other, channel A first; DescribeDevices relies on that
// order.
void DeviceList::AddChip(libusb_device* device) {
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(device, &descriptor);
    const int channels = CountChannels(device);
    for (int channel = 0; channel < channels; ++channel) {
        channels_.push_back({device, channel, ChipName(descriptor.bcdDevice), libusb_get_bus_number(device),
                             libusb_get_device_address(device), PortPath(device), descriptor.bcdDevice});
    }
}

std::string DescribeChannel(const ChannelSlot& slot, int index) {
    return slot.chip + " channel " + static_cast<char>('A' + slot.channel) + " (index " + std::to_string(index) +
           ", USB bus " + std::to_string(slot.bus) + " device " + std::to_string(slot.address) + ")";
}

driver::DeviceInfo ChannelInfo(const ChannelSlot& slot, int index) {
    driver::DeviceInfo device;
    device.index = index;
    device.chip = slot.chip;
    device.channel = static_cast<char>('A' + slot.channel);
    device.portPath = slot.portPath;
    device.release = slot.release;
    return device;
}

std::vector<driver::DeviceInfo> DescribeDevices(ftdi_context* context, const DeviceList& list, ChipStrings wanted) {
    std::vector<driver::DeviceInfo> devices;
    // Lives outside the loop so that a chip's strings, read at its channel A, carry over to its
    // other channels. With a two-channel chip at indexes 0 and 1, the read happens at 0 and both
    // records get the same serial number.
    StringsRead strings;
    for (const ChannelSlot& slot : list.Channels()) {
        // Each slot yields exactly one record, so this equals the slot's position in Channels(),
        // which OpenSlot uses to find the slot again.
        const int index = static_cast<int>(devices.size());
        if (slot.channel == 0) strings = ReadStrings(context, slot, index, wanted);
        driver::DeviceInfo device = ChannelInfo(slot, index);
        device.serialNumber = strings.serialNumber;
        device.description = strings.description;
        device.readable = strings.readable;
        devices.push_back(std::move(device));
    }
    return devices;
}

// An empty result means either no chips or a failure; only the reported error tells them apart.
std::vector<driver::DeviceInfo> ListDevices() {
    const Context context(ftdi_new());
    if (!context) {
        ReportError("cannot list FTDI devices: libusb could not start");
        return {};
    }
    // Declared after the context so that it is destroyed first, as the list needs its context to
    // the end.
    const DeviceList list(context.get());
    if (list.Status() < 0) {
        ReportError("cannot list FTDI devices: " + LibftdiError(context.get(), list.Status()));
        return {};
    }
    return DescribeDevices(context.get(), list, ChipStrings::SerialAndDescription);
}

}  // namespace ftdi
