#include "chip_emulator/emulated_chip.h"

#include "chip_emulator/baud_divisor.h"

#include <algorithm>
#include <cmath>

namespace chip_emulator {
namespace {

// bmRequestType: direction, type and recipient.
constexpr std::uint8_t kDirectionIn = 0x80;
constexpr std::uint8_t kTypeMask = 0x60;
constexpr std::uint8_t kTypeStandard = 0x00;
constexpr std::uint8_t kTypeVendor = 0x40;
constexpr std::uint8_t kRecipientMask = 0x1F;
constexpr std::uint8_t kToDevice = 0;
constexpr std::uint8_t kToInterface = 1;
constexpr std::uint8_t kToEndpoint = 2;

// Standard requests (USB 2.0, chapter 9).
enum StandardRequest : std::uint8_t {
    kGetStatus = 0x00,
    kClearFeature = 0x01,
    kSetFeature = 0x03,
    kGetDescriptor = 0x06,
    kGetConfiguration = 0x08,
    kSetConfiguration = 0x09,
    kGetInterface = 0x0A,
    kSetInterface = 0x0B,
};
constexpr std::uint16_t kEndpointHalt = 0;
constexpr std::uint16_t kDeviceRemoteWakeup = 1;
constexpr std::uint8_t kOtherSpeedConfig = 7;
constexpr std::uint8_t kDeviceQualifier = 6;

// FTDI's vendor requests.
enum VendorRequest : std::uint8_t {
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
    kReadPins = 0x0C,
    kReadEeprom = 0x90,
    kWriteEeprom = 0x91,
    kEraseEeprom = 0x92,
};

// kReset's values: the whole port, the buffer towards the pins (OUT) or the
// one towards the host (IN).
constexpr std::uint16_t kResetPort = 0;
constexpr std::uint16_t kPurgeOut = 1;
constexpr std::uint16_t kPurgeIn = 2;

// CTS and DSR clear, transmitter empty: an idle FIFO channel.
constexpr std::uint8_t kModemStatus[2] = {0x01, 0x60};
constexpr int kStatusBytes = 2;


// A descriptor answers with as much of itself as the host asked for; one
// the chip does not have stalls the pipe.
int Send(const Descriptor& bytes, std::uint8_t* data, std::uint16_t length) {
    if (bytes.empty()) return LIBUSB_ERROR_PIPE;
    const std::size_t count = std::min<std::size_t>(length, bytes.size());
    std::copy_n(bytes.begin(), count, data);
    return static_cast<int>(count);
}

int SendStatus(std::uint16_t status, std::uint8_t* data, std::uint16_t length) {
    return Send({static_cast<std::uint8_t>(status & 0xFF), static_cast<std::uint8_t>(status >> 8)}, data, length);
}

std::chrono::milliseconds Milliseconds(unsigned int ms) { return std::chrono::milliseconds(ms); }

// The UART's rate: its 3 MHz clock (12 MHz on an H chip that asks) divided.
double BaudRate(const BaudDivisor& divisor) { return (divisor.fastClock ? 12e6 : 3e6) / divisor.divisor; }

// Bits on the line per byte: start bit, data bits, parity, stop bits.
double FrameBits(std::uint16_t lineProperties) {
    const int data = lineProperties & 0xFF;
    const int parity = (lineProperties >> 8) & 0x7;
    const int stop = (lineProperties >> 11) & 0x7;
    return 1 + data + (parity != 0 ? 1 : 0) + (stop == 0 ? 1.0 : stop == 1 ? 1.5 : 2.0);
}

}  // namespace

EmulatedChip::EmulatedChip(const ChipSlot& slot, const sim::BoardSettings& board, const ChipOptions& options,
                           std::shared_ptr<EepromStore> eeprom, std::string lockPath)
    : type_(*slot.type),
      options_(options),
      eeprom_(std::move(eeprom)),
      claims_(options.claimBusy, options.driverStuck, std::move(lockPath)),
      board_(sim::MakeFirmware(board, [] { return Now(); })),
      channels_(static_cast<std::size_t>(slot.type->channels)),
      pins_(channels_.size(), PinEngine(options.inputLevels, slot.type->inBufferSize, slot.type->highSpeed)) {
    identity_ = ReadIdentity(type_, eeprom_->Words());
    for (int channel = 0; channel < type_.channels; ++channel)
        modes_.push_back(ReadChannelMode(type_, eeprom_->Words(), channel));
    deviceDescriptor_ = DeviceDescriptorBytes(type_, identity_);
    configDescriptor_ = ConfigDescriptorBytes(type_, identity_, LIBUSB_DT_CONFIG);
    for (std::size_t number = 0; number < channels_.size(); ++number) {
        if (options.bitBang) pins_[number].SetMode(0x01, 0);
        if (options.fastLatency) channels_[number].latencyTimer = 2;
    }
}

void EmulatedChip::ChangeBoard(const sim::BoardSettings& settings) {
    auto* simulated = dynamic_cast<sim::SimulatedBoard*>(board_.get());
    if (simulated != nullptr && !settings.peer) {
        simulated->ChangeSettings(settings);
        return;
    }
    board_ = sim::MakeFirmware(settings, [] { return Now(); });
    board_->Open();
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
    const bool in = (requestType & kDirectionIn) != 0;
    const std::uint8_t recipient = requestType & kRecipientMask;
    switch (requestType & kTypeMask) {
    case kTypeStandard:
        return in ? StandardIn(recipient, request, value, index, data, length)
                  : StandardOut(recipient, request, value, index);
    case kTypeVendor:
        return in ? VendorIn(request, index, data, length) : VendorOut(request, value, index);
    default:
        return LIBUSB_ERROR_PIPE;  // no class requests: the interfaces are vendor-specific
    }
}

int EmulatedChip::StandardIn(std::uint8_t recipient, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                             std::uint8_t* data, std::uint16_t length) {
    if (recipient == kToDevice && request == kGetStatus) {
        const bool selfPowered = (identity_.configAttributes & 0x40) != 0;
        return SendStatus(static_cast<std::uint16_t>((selfPowered ? 1 : 0) | (remoteWakeup_ ? 2 : 0)), data, length);
    }
    if (recipient == kToDevice && request == kGetConfiguration) return Send({configuration_}, data, length);
    if (recipient == kToDevice && request == kGetDescriptor) {
        const std::uint8_t type = value >> 8;
        const std::uint8_t number = value & 0xFF;
        if (type == LIBUSB_DT_DEVICE) return Send(deviceDescriptor_, data, length);
        if (type == LIBUSB_DT_CONFIG && number == 0) return Send(configDescriptor_, data, length);
        // The chip ignores the language asked for: it has English (US) only.
        if (type == LIBUSB_DT_STRING) return Send(StringDescriptorBytes(identity_, number), data, length);
        if (type == kDeviceQualifier) return Send(DeviceQualifierBytes(type_), data, length);
        if (type == kOtherSpeedConfig && number == 0 && type_.highSpeed)
            return Send(ConfigDescriptorBytes(type_, identity_, kOtherSpeedConfig), data, length);
        return LIBUSB_ERROR_PIPE;
    }
    if (recipient == kToInterface && index < channels_.size() && (request == kGetStatus || request == kGetInterface))
        return request == kGetStatus ? SendStatus(0, data, length) : Send({0}, data, length);
    if (recipient == kToEndpoint && request == kGetStatus) {
        const bool* halt = Halt(index);
        if (halt == nullptr && (index & 0x7F) != 0) return LIBUSB_ERROR_PIPE;
        return SendStatus(halt != nullptr && *halt ? 1 : 0, data, length);
    }
    return LIBUSB_ERROR_PIPE;
}

int EmulatedChip::StandardOut(std::uint8_t recipient, std::uint8_t request, std::uint16_t value,
                              std::uint16_t index) {
    const bool feature = request == kSetFeature || request == kClearFeature;
    if (recipient == kToDevice && request == kSetConfiguration && value <= 1) {
        configuration_ = static_cast<std::uint8_t>(value);
        return 0;
    }
    if (recipient == kToDevice && feature && value == kDeviceRemoteWakeup) {
        remoteWakeup_ = request == kSetFeature;
        return 0;
    }
    if (recipient == kToInterface && request == kSetInterface && index < channels_.size() && value == 0) return 0;
    if (recipient == kToEndpoint && feature && value == kEndpointHalt) {
        bool* halt = Halt(index);
        if (halt == nullptr) return LIBUSB_ERROR_PIPE;
        *halt = request == kSetFeature;
        return 0;
    }
    return LIBUSB_ERROR_PIPE;
}

bool* EmulatedChip::Halt(std::uint16_t endpoint) {
    const int channel = ChannelOfEndpoint(type_, static_cast<unsigned char>(endpoint & 0xFF));
    if (channel < 0) return nullptr;
    return &channels_[channel].halted[(endpoint & LIBUSB_ENDPOINT_IN) != 0 ? 0 : 1];
}

int EmulatedChip::VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index) {
    // EEPROM requests address words; eeprom=refuse makes the EEPROM ignore
    // writes, as a write-protected one does.
    if (request == kWriteEeprom) {
        if (!board_->Settings().refuseEeprom) eeprom_->Write(index, value);
        return 0;
    }
    if (request == kEraseEeprom) {
        if (!board_->Settings().refuseEeprom) eeprom_->Erase();
        return 0;
    }
    const int number = ChannelOf(index);
    if (number < 0) return LIBUSB_ERROR_PIPE;
    Channel& channel = channels_[number];
    switch (request) {
    case kReset:
        // The host resets the channel as it opens it: the board's exchanges
        // count from there.
        if (value == kResetPort && HasBoard(number)) board_->Open();
        if (value == kResetPort || value == kPurgeIn) DiscardIn(number);
        if (value == kResetPort || value == kPurgeIn) pins_[number].Purge();
        if (value == kResetPort || value == kPurgeOut) channel.outBuffered = 0;
        Drain(number);
        return 0;
    case kSetLatencyTimer:
        channel.latencyTimer = value & 0xFF;
        return 0;
    case kSetBitMode:
        pins_[number].SetMode(value >> 8, value & 0xFF);
        return 0;
    case kBaudRate: {
        Drain(number);  // what is on its way went at the old rate
        const BaudDivisor divisor = DecodeBaudDivisor(type_, value, index);
        channel.baudRate = BaudRate(divisor);
        pins_[number].SetDivisor(divisor.divisor);
        return 0;
    }
    case kLineProperties:
        Drain(number);
        channel.frameBits = FrameBits(value);
        return 0;
    case kModemControl:
    case kFlowControl:
    case kEventChar:
    case kErrorChar:
        return 0;  // accepted; nothing here has a use for them
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

int EmulatedChip::VendorIn(std::uint8_t request, std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    if (request == kReadEeprom) {
        if (board_->Settings().unreadableEeprom) return LIBUSB_ERROR_PIPE;
        const std::uint16_t word = eeprom_->Words()[index % kEepromWords];
        return SendStatus(word, data, length);
    }
    const int number = ChannelOf(index);
    if (number < 0) return LIBUSB_ERROR_PIPE;
    const Channel& channel = channels_[number];
    switch (request) {
    case kPollModemStatus:
        return Send({std::begin(kModemStatus), std::end(kModemStatus)}, data, length);
    case kGetLatencyTimer:
        return Send({static_cast<std::uint8_t>(channel.latencyTimer)}, data, length);
    case kReadPins:
        return Send({pins_[number].Levels()}, data, length);
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

BulkResult EmulatedChip::BulkOut(unsigned char endpoint, const std::uint8_t* data, int length,
                                 unsigned int timeoutMs) {
    if (!present_) return {LIBUSB_ERROR_NO_DEVICE, 0};
    const int number = ChannelOfEndpoint(type_, endpoint);
    Channel& channel = channels_[number];
    if (channel.halted[1]) return {LIBUSB_ERROR_PIPE, 0};
    if (InBitMode(number)) {
        // The bytes drive the pins or command them; nothing reaches the board.
        pins_[number].Write(data, static_cast<std::size_t>(length));
        return {LIBUSB_SUCCESS, length};
    }
    if (InMode(number, ChannelMode::Uart)) return SendAtBaudRate(number, length, timeoutMs);
    if (BoardWired(number)) {
        // write=refuse: the endpoint stalls; write=timeout: the board takes
        // nothing, so the transfer runs out of time with no byte sent.
        switch (board_->Write(data, static_cast<std::size_t>(length))) {
        case sim::WriteMode::Refuse: return {LIBUSB_ERROR_PIPE, 0};
        case sim::WriteMode::Timeout: SleepFor(Milliseconds(timeoutMs)); return {LIBUSB_ERROR_TIMEOUT, 0};
        case sim::WriteMode::Ok: return {LIBUSB_SUCCESS, length};
        }
    }
    // Nothing reads a FIFO elsewhere: its buffer fills, then the chip
    // refuses further packets until the host gives up.
    const std::size_t room = type_.outBufferSize - channel.outBuffered;
    const int taken = static_cast<int>(std::min<std::size_t>(room, static_cast<std::size_t>(length)));
    channel.outBuffered += static_cast<std::size_t>(taken);
    if (taken == length) return {LIBUSB_SUCCESS, length};
    SleepFor(Milliseconds(timeoutMs));
    return {LIBUSB_ERROR_TIMEOUT, taken};
}

// Packets of the endpoint's size, each starting with the modem status. A
// full packet leaves at once; a shorter one, down to the two status bytes
// alone, only when the latency timer runs out, and it ends the transfer, as
// a full buffer does. The device is never told the buffer's size: a packet
// larger than the room left overflows it, and its bytes are lost.
BulkResult EmulatedChip::BulkIn(unsigned char endpoint, std::uint8_t* data, int length, unsigned int timeoutMs) {
    if (!present_) return {LIBUSB_ERROR_NO_DEVICE, 0};
    const int number = ChannelOfEndpoint(type_, endpoint);
    Channel& channel = channels_[number];
    if (channel.halted[0]) return {LIBUSB_ERROR_PIPE, 0};
    const std::size_t payloadSize = static_cast<std::size_t>(type_.packetSize - kStatusBytes);
    std::vector<std::uint8_t> packet(static_cast<std::size_t>(type_.packetSize));
    int filled = 0;
    while (filled < length) {
        const bool full = WaitingIn(number) >= payloadSize;
        if (!full && !WaitForLatencyTimer(channel, timeoutMs)) return {LIBUSB_ERROR_TIMEOUT, filled};
        std::copy(std::begin(kModemStatus), std::end(kModemStatus), packet.begin());
        const std::size_t payload = WaitingIn(number) > 0 ? Take(number, packet.data() + kStatusBytes, payloadSize) : 0;
        const int size = kStatusBytes + static_cast<int>(payload);
        channel.lastPacketIn = Now();
        if (size > length - filled) return {LIBUSB_ERROR_OVERFLOW, filled};
        std::copy_n(packet.begin(), size, data + filled);
        filled += size;
        if (!full) break;
    }
    return {LIBUSB_SUCCESS, filled};
}

std::size_t EmulatedChip::WaitingIn(int channel) {
    if (InBitMode(channel)) return pins_[channel].Available();
    return BoardWired(channel) ? board_->Available() : 0;
}

std::size_t EmulatedChip::Take(int channel, std::uint8_t* data, std::size_t wanted) {
    return InBitMode(channel) ? pins_[channel].Take(data, wanted) : board_->Take(data, wanted);
}

std::size_t EmulatedChip::OutBuffered(int channel) const { return channels_[channel].outBuffered - Sent(channel); }

// Of the bytes buffered, those a UART has sent by now, one a frame.
std::size_t EmulatedChip::Sent(int number) const {
    if (!InMode(number, ChannelMode::Uart)) return 0;
    const Channel& channel = channels_[number];
    const double frames = (static_cast<double>(Now().count()) - channel.sendingSince) / channel.FrameMicroseconds();
    return std::min(channel.outBuffered, static_cast<std::size_t>(std::max(0.0, frames + 1e-9)));
}

void EmulatedChip::Drain(int number) {
    Channel& channel = channels_[number];
    const std::size_t sent = Sent(number);
    channel.outBuffered -= sent;
    if (channel.outBuffered == 0) {
        channel.sendingSince = static_cast<double>(Now().count());
        return;
    }
    channel.sendingSince += static_cast<double>(sent) * channel.FrameMicroseconds();
}

// The bytes go into the buffer as the UART makes room: the transfer ends
// when the last one is in, or at the host's time-out with those taken so far.
BulkResult EmulatedChip::SendAtBaudRate(int number, int length, unsigned int timeoutMs) {
    Channel& channel = channels_[number];
    Drain(number);
    channel.outBuffered += static_cast<std::size_t>(length);  // those beyond its size still wait at the host
    if (channel.outBuffered > type_.outBufferSize) {
        const std::size_t beyond = channel.outBuffered - type_.outBufferSize;
        const double due = channel.sendingSince + static_cast<double>(beyond) * channel.FrameMicroseconds();
        const Microseconds wait(static_cast<long long>(std::ceil(due - static_cast<double>(Now().count()))));
        SleepFor(timeoutMs != 0 ? std::min<Microseconds>(wait, Milliseconds(timeoutMs)) : wait);
        Drain(number);
    }
    const std::size_t untaken = channel.outBuffered - std::min(channel.outBuffered, type_.outBufferSize);
    channel.outBuffered -= untaken;
    const int taken = length - static_cast<int>(untaken);
    return {untaken == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_TIMEOUT, taken};
}

// The chip answers the host's IN tokens with NAKs until the timer runs out;
// a time-out shorter than that ends the transfer with nothing (false).
bool EmulatedChip::WaitForLatencyTimer(const Channel& channel, unsigned int timeoutMs) {
    if (!channel.lastPacketIn) return true;
    const Microseconds due = *channel.lastPacketIn + Milliseconds(static_cast<unsigned int>(channel.latencyTimer));
    const Microseconds wait = due - Now();
    if (timeoutMs != 0 && wait > Milliseconds(timeoutMs)) {
        SleepFor(Milliseconds(timeoutMs));
        return false;
    }
    SleepFor(wait);
    return true;
}

bool EmulatedChip::Reset() {
    board_->DiscardOutput();
    for (Channel& channel : channels_) channel = Channel{};
    for (PinEngine& pins : pins_) pins.Reset();
    claims_.RebindUnclaimed();
    return ReadIdentity(type_, eeprom_->Words()) == identity_;
}

void EmulatedChip::DiscardIn(int channel) {
    if (HasBoard(channel)) board_->DiscardOutput();
}

}  // namespace chip_emulator
