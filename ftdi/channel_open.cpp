#include "ftdi/channel_open.h"

#include "driver/device_selector.h"
#include "ftdi/device_list.h"
#include "ftdi/error_report.h"

#include <libusb.h>

namespace ftdi {
namespace {

// What telling the chips apart needs: an index needs no strings at all, a
// port path neither; a serial number needs the serial numbers.
ChipStrings StringsFor(const driver::DeviceSelector& selector) {
    return selector.kind == driver::DeviceSelector::Kind::Serial ? ChipStrings::Serial : ChipStrings::None;
}

driver::DeviceInfo NotFound() {
    driver::DeviceInfo none;
    none.index = -1;
    return none;
}

// The channel `selector` names, with the strings it needed, or index -1
// (reported).
driver::DeviceInfo Find(ftdi_context* ftdi, const DeviceList& list, const driver::DeviceSelector& selector) {
    const int found = static_cast<int>(list.Channels().size());
    if (selector.kind == driver::DeviceSelector::Kind::Index) {
        if (selector.index >= 0 && selector.index < found) {
            return ChannelInfo(list.Channels()[static_cast<std::size_t>(selector.index)], selector.index);
        }
        ReportError(driver::NoMatchLine("no FTDI device at index " + std::to_string(selector.index) + " (" +
                                        std::to_string(found) + " found)"));
        return NotFound();
    }
    const ChipStrings wanted = StringsFor(selector);
    const common::Result<driver::DeviceInfo> device = driver::Resolve(DescribeDevices(ftdi, list, wanted), selector);
    if (device) return *device;
    // The line names the chips found as records name them, by serial number.
    const common::Result<driver::DeviceInfo> named =
        wanted == ChipStrings::Serial ? device
                                      : driver::Resolve(DescribeDevices(ftdi, list, ChipStrings::Serial), selector);
    ReportError(driver::NoMatchLine(named.error()));
    return NotFound();
}

// Records name a device by its serial number: read from the chip just
// opened, one string request, when finding it did not need it. A chip with
// none leaves it empty. Straight from libusb: libftdi's string read closes
// the device when a string is missing.
void ReadSerialNumber(ftdi_context* ftdi, const ChannelSlot& slot, driver::DeviceInfo& device) {
    if (!device.serialNumber.empty()) return;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(slot.device, &descriptor) < 0 || descriptor.iSerialNumber == 0) return;
    unsigned char serial[128] = {};
    if (libusb_get_string_descriptor_ascii(ftdi->usb_dev, descriptor.iSerialNumber, serial, sizeof serial) > 0) {
        device.serialNumber = reinterpret_cast<const char*>(serial);
    }
}

// Opens the channel `selector` names on `ftdi` and names it. The device list
// lives only in here: it must be gone before its context is freed.
FT_STATUS OpenSlot(ftdi_context* ftdi, const driver::DeviceSelector& selector, std::string& name,
                   driver::DeviceInfo& opened) {
    const DeviceList list(ftdi);
    if (list.Status() < 0) {
        ReportError("cannot list FTDI devices: " + LibftdiError(ftdi, list.Status()));
        return FT_DEVICE_NOT_OPENED;
    }
    driver::DeviceInfo device = Find(ftdi, list, selector);
    const int index = device.index;
    const bool byIndex = selector.kind == driver::DeviceSelector::Kind::Index;
    if (index < 0) return byIndex ? FT_DEVICE_NOT_OPENED : FT_DEVICE_NOT_FOUND;
    const ChannelSlot& slot = list.Channels()[static_cast<std::size_t>(index)];
    name = DescribeChannel(slot, index);
    ftdi_set_interface(ftdi, static_cast<ftdi_interface>(INTERFACE_A + slot.channel));
    ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;  // libftdi 1.5 has no setter for it
    const int status = ftdi_usb_open_dev(ftdi, slot.device);
    if (status == 0) {
        ReadSerialNumber(ftdi, slot, device);
        opened = std::move(device);
        return FT_OK;
    }
    ReportError("cannot open " + name + ": " + LibftdiError(ftdi, status) + "; " + OpenFailureAdvice(status));
    return FT_DEVICE_NOT_OPENED;
}

// No bit-bang mode left over from another program (it would override the
// 245 FIFO mode), nor a latency timer (see ChipChannel::kLatencyTimerMs),
// and one USB packet per read (see ChipChannel::Poll).
bool Prepare(ftdi_context* ftdi, const std::string& name) {
    int status = ftdi_set_bitmode(ftdi, 0x00, BITMODE_RESET);
    if (status == 0) status = ftdi_set_latency_timer(ftdi, ChipChannel::kLatencyTimerMs);
    if (status == 0) status = ftdi_read_data_set_chunksize(ftdi, ftdi->max_packet_size);
    if (status == 0) return true;
    ReportError("cannot set up " + name + ": " + LibftdiError(ftdi, status) + "; plug the board in again");
    return false;
}

}  // namespace

FT_STATUS OpenChannel(const driver::DeviceSelector& selector, std::unique_ptr<ChipChannel>& channel,
                      driver::DeviceInfo& opened) {
    Context context(ftdi_new());
    if (!context) {
        ReportError("cannot open FTDI device " + driver::SelectorText(selector) + ": libusb could not start");
        return FT_DEVICE_NOT_OPENED;
    }
    ftdi_context* ftdi = context.get();
    std::string name;
    if (const FT_STATUS status = OpenSlot(ftdi, selector, name, opened); status != FT_OK) return status;
    // From here the channel owns the open device and closes it on failure.
    auto open = std::make_unique<ChipChannel>(std::move(context), name);
    if (!Prepare(ftdi, name)) return FT_DEVICE_NOT_OPENED;
    channel = std::move(open);
    return FT_OK;
}

}  // namespace ftdi
