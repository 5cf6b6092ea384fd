#include "ftdi/channel_open.h"

#include "ftdi/device_list.h"
#include "ftdi/error_report.h"

namespace ftdi {
namespace {

// Opens the channel at `index` on `ftdi` and names it. The device list lives
// only in here: it must be gone before its context is freed.
bool OpenSlot(ftdi_context* ftdi, int index, std::string& name) {
    const DeviceList list(ftdi);
    if (list.Status() < 0) {
        ReportError("cannot list FTDI devices: " + LibftdiError(ftdi, list.Status()));
        return false;
    }
    const auto& channels = list.Channels();
    if (index < 0 || index >= static_cast<int>(channels.size())) {
        ReportError("no FTDI device at index " + std::to_string(index) + " (" + std::to_string(channels.size()) +
                    " found): is the board plugged in? see README, \"Hardware\"");
        return false;
    }
    const ChannelSlot& slot = channels[static_cast<std::size_t>(index)];
    name = DescribeChannel(slot, index);
    ftdi_set_interface(ftdi, static_cast<ftdi_interface>(INTERFACE_A + slot.channel));
    ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;  // libftdi 1.5 has no setter for it
    const int status = ftdi_usb_open_dev(ftdi, slot.device);
    if (status == 0) return true;
    ReportError("cannot open " + name + ": " + LibftdiError(ftdi, status) + "; " + OpenFailureAdvice(status));
    return false;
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

std::unique_ptr<ChipChannel> OpenChannel(int index) {
    Context context(ftdi_new());
    if (!context) {
        ReportError("cannot open FTDI device " + std::to_string(index) + ": libusb could not start");
        return nullptr;
    }
    ftdi_context* ftdi = context.get();
    std::string name;
    if (!OpenSlot(ftdi, index, name)) return nullptr;
    // From here the channel owns the open device and closes it on failure.
    auto channel = std::make_unique<ChipChannel>(std::move(context), name);
    if (!Prepare(ftdi, name)) return nullptr;
    return channel;
}

}  // namespace ftdi
