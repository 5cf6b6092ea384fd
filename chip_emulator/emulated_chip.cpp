#include "chip_emulator/emulated_chip.h"

#include "chip_emulator/usb_descriptors.h"

#include <algorithm>

namespace chip_emulator {
namespace {

// Vendor requests to the device, host to device and device to host.
constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kVendorIn = 0xC0;

// FTDI's vendor requests.
enum Request : std::uint8_t {
    kReset = 0x00,
    kModemControl = 0x01,
    kFlowControl = 0x02,
    kBaudRate = 0x03,
    kLineProperties = 0x04,
    kPollModemStatus = 0x05,
    kEventChar = 0x06,
    kErrorChar = 0x07,
    kSetLatencyTimer = 0x09,
    kGetLatencyTimer = 0x0A,
    kSetBitMode = 0x0B,
    kReadEeprom = 0x90,
    kWriteEeprom = 0x91,
    kEraseEeprom = 0x92,
};

// kReset's values: the whole port, or the buffer towards the host (RX) or
// towards the board (TX).
constexpr std::uint16_t kResetPort = 0;
constexpr std::uint16_t kPurgeRx = 2;

// CTS and DSR clear, transmitter empty: an idle FIFO channel.
constexpr std::uint8_t kModemStatus[2] = {0x01, 0x60};

}  // namespace

EmulatedChip::EmulatedChip(const ChipSlot& slot, const sim::BoardSettings& board, const ChipOptions& options,
                           std::string lockPath)
    : type_(*slot.type),
      options_(options),
      eeprom_(FactoryImage(*slot.type, slot.serial)),
      claims_(options.claimBusy, options.driverStuck, std::move(lockPath)),
      board_(board) {
    if (options.blankEeprom) eeprom_.fill(0xFFFF);
    if (options.zeroEeprom) eeprom_.fill(0);
    if (options.halvesEeprom) {
        std::fill(eeprom_.begin(), eeprom_.begin() + kEepromWords / 2, 0);
        std::fill(eeprom_.begin() + kEepromWords / 2, eeprom_.end(), 0xFFFF);
    }
    if (options.quartersEeprom) std::copy_n(eeprom_.begin(), kEepromWords / 4, eeprom_.begin() + kEepromWords / 4);
    identity_ = ReadIdentity(eeprom_);
    if (options.bitBang) bitMode_.fill(0x01);
    if (options.fastLatency) latencyTimer_.fill(2);
}

void EmulatedChip::NoteControlTimeout(unsigned int ms) {
    if (ms == 0) {
        ++unboundedControls_;
        return;
    }
    if (shortestControlTimeoutMs_ == 0 || ms < shortestControlTimeoutMs_) shortestControlTimeoutMs_ = ms;
}

// Channel requests carry the channel in the low byte of the index: 1 is A,
// 2 is B, and so on; 0 is A too.
int EmulatedChip::ChannelOf(std::uint16_t index) const {
    const int port = index & 0xFF;
    if (port == 0) return 0;
    return port <= type_.channels ? port - 1 : -1;
}

int EmulatedChip::Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                          std::uint8_t* data, std::uint16_t length) {
    if (!present_) return LIBUSB_ERROR_NO_DEVICE;
    if (requestType == kVendorOut) return VendorOut(request, value, index);
    if (requestType == kVendorIn) return VendorIn(request, index, data, length);
    return LIBUSB_ERROR_PIPE;
}

int EmulatedChip::VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index) {
    // EEPROM requests address words; eeprom=refuse makes the EEPROM ignore
    // writes, as a write-protected one does.
    if (request == kWriteEeprom) {
        if (!board_.Settings().refuseEeprom) eeprom_[index % kEepromWords] = value;
        return 0;
    }
    if (request == kEraseEeprom) {
        if (!board_.Settings().refuseEeprom) eeprom_.fill(0xFFFF);
        return 0;
    }
    const int channel = ChannelOf(index);
    if (channel < 0) return LIBUSB_ERROR_PIPE;
    switch (request) {
    case kReset:
        // Bytes towards the board go straight to it, so only RX has a buffer.
        if (value == kResetPort || value == kPurgeRx) DiscardOutput(channel);
        return 0;
    case kSetLatencyTimer:
        latencyTimer_[channel] = value & 0xFF;
        return 0;
    case kSetBitMode:
        bitMode_[channel] = value >> 8;
        return 0;
    case kModemControl:
    case kFlowControl:
    case kBaudRate:
    case kLineProperties:
    case kEventChar:
    case kErrorChar:
        return 0;  // accepted; a FIFO channel has no use for them
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

int EmulatedChip::VendorIn(std::uint8_t request, std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    if (request == kReadEeprom) {
        if (board_.Settings().unreadableEeprom) return LIBUSB_ERROR_PIPE;
        if (length < 2) return LIBUSB_ERROR_OVERFLOW;
        const std::uint16_t word = eeprom_[index % kEepromWords];
        data[0] = static_cast<std::uint8_t>(word & 0xFF);
        data[1] = static_cast<std::uint8_t>(word >> 8);
        return 2;
    }
    const int channel = ChannelOf(index);
    if (channel < 0) return LIBUSB_ERROR_PIPE;
    if (request == kPollModemStatus && length >= 2) {
        std::copy(std::begin(kModemStatus), std::end(kModemStatus), data);
        return 2;
    }
    if (request == kGetLatencyTimer && length >= 1) {
        data[0] = static_cast<std::uint8_t>(latencyTimer_[channel]);
        return 1;
    }
    return LIBUSB_ERROR_PIPE;
}

int EmulatedChip::BulkOut(int channel, const std::uint8_t* data, int length) {
    if (!present_) return LIBUSB_ERROR_NO_DEVICE;
    if (!HasBoard(channel)) return length;  // nothing listens there
    // write=refuse: the endpoint stalls; write=timeout: the board takes
    // nothing, so the transfer runs out of time with no byte sent.
    if (board_.Settings().write == sim::WriteMode::Refuse) return LIBUSB_ERROR_PIPE;
    if (board_.Settings().write == sim::WriteMode::Timeout) return LIBUSB_ERROR_TIMEOUT;
    board_.Receive(data, static_cast<std::size_t>(length));
    return length;
}

// Packets of up to 64 bytes, each starting with the modem status; a short
// packet ends the transfer, so with nothing to send the answer is the two
// status bytes alone.
int EmulatedChip::BulkIn(int channel, std::uint8_t* data, int length) {
    if (!present_) return LIBUSB_ERROR_NO_DEVICE;
    int filled = 0;
    while (length - filled >= kPacketSize) {
        std::uint8_t* packet = data + filled;
        std::copy(std::begin(kModemStatus), std::end(kModemStatus), packet);
        const std::size_t payload =
            HasBoard(channel) ? board_.Take(packet + 2, kPacketSize - 2) : 0;
        filled += 2 + static_cast<int>(payload);
        if (payload < kPacketSize - 2) break;
    }
    return filled > 0 ? filled : LIBUSB_ERROR_OVERFLOW;
}

void EmulatedChip::DiscardOutput(int channel) {
    if (HasBoard(channel)) board_.DiscardOutput();
}

}  // namespace chip_emulator
