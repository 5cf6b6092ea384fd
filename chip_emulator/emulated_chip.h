#pragma once
// An FTDI chip of one of the emulated types as libusb sees it: the standard
// requests of the control pipe (descriptors, status, configuration), the
// vendor requests libftdi and pyftdi send (reset, purge, latency timer, bit
// mode, pins, modem status, EEPROM read, write and erase), bulk OUT into a
// channel and bulk IN out of it, with the two modem-status bytes at the
// start of every packet and a short packet held back until the latency
// timer runs out. Each channel takes the mode its EEPROM byte sets at
// power-up: the simulated board sits behind the type's board channel
// (channel B of a dual chip), wired to it as a 245 FIFO, so it hears and
// answers only while that is the channel's mode; a UART sends its bytes at
// the baud rate, to nothing; nothing reads a FIFO elsewhere.

#include "chip_emulator/chip_options.h"
#include "chip_emulator/chip_types.h"
#include "chip_emulator/eeprom_layout.h"
#include "chip_emulator/eeprom_store.h"
#include "chip_emulator/emulator_clock.h"
#include "chip_emulator/interface_claims.h"
#include "chip_emulator/libusb_api.h"
#include "chip_emulator/pin_engine.h"
#include "chip_emulator/usb_descriptors.h"
#include "sim/simulated_board.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chip_emulator {

// What a bulk transfer did: a libusb result code and the bytes moved, which
// a time-out may leave above zero.
struct BulkResult {
    int status = LIBUSB_SUCCESS;
    int transferred = 0;
};

class EmulatedChip {
public:
    // `eeprom`: the EEPROM beside it, which it reads at power-up.
    // `lockPath`: where its claims are shared with other processes (see
    // InterfaceClaims); empty: not shared.
    EmulatedChip(const ChipSlot& slot, const sim::BoardSettings& board, const ChipOptions& options,
                 std::shared_ptr<EepromStore> eeprom, std::string lockPath = {});

    const ChipType& Type() const { return type_; }
    bool Present() const { return present_; }
    void Unplug() { present_ = false; }

    const ChipOptions& Options() const { return options_; }
    // Taken from the EEPROM when the chip was plugged in, as the chip does.
    const EepromIdentity& Identity() const { return identity_; }
    const Descriptor& DeviceDescriptor() const { return deviceDescriptor_; }
    const Descriptor& ConfigDescriptor() const { return configDescriptor_; }
    InterfaceClaims& Claims() { return claims_; }

    // A libusb result: the bytes moved, or a LIBUSB_ERROR code.
    int Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                std::uint8_t* data, std::uint16_t length);
    // `timeoutMs` is the host's. libusb takes 0 as no limit; a transfer that
    // would then wait for ever ends at once instead, so no test can hang.
    BulkResult BulkOut(unsigned char endpoint, const std::uint8_t* data, int length, unsigned int timeoutMs);
    BulkResult BulkIn(unsigned char endpoint, std::uint8_t* data, int length, unsigned int timeoutMs);
    // A USB port reset: every channel back to its power-up state. False when
    // the chip then reads another identity from its EEPROM, which makes it
    // enumerate anew, as a new device.
    bool Reset();

    // libusb handles open on the chip.
    void CountHandle(int change) { openHandles_ += change; }
    int OpenHandles() const { return openHandles_; }

    // Every control transfer's time-out, so tests can tell one that could
    // hang (0: no limit) or give up too soon.
    void NoteControlTimeout(unsigned int ms);
    unsigned int ShortestControlTimeout() const { return shortestControlTimeoutMs_; }
    int UnboundedControls() const { return unboundedControls_; }
    // The time-out of the latest bulk OUT transfer, the write time-out the
    // host applies.
    void NoteWriteTimeout(unsigned int ms) { lastWriteTimeoutMs_ = ms; }
    unsigned int LastWriteTimeout() const { return lastWriteTimeoutMs_; }

    int BitMode(int channel) const { return pins_[channel].Mode(); }
    int LatencyTimer(int channel) const { return channels_[channel].latencyTimer; }
    std::size_t OutBuffered(int channel) const;
    const EepromWords& Eeprom() const { return eeprom_->Words(); }
    const sim::BoardFirmware& Board() const { return *board_; }
    // From the next command on, as when a reading changes on the bench; a
    // board that is, or becomes, a peer is connected afresh.
    void ChangeBoard(const sim::BoardSettings& settings);
    // The levels the board side puts on every channel's input pins.
    void SetInputLevels(std::uint8_t levels) {
        for (PinEngine& pins : pins_) pins.SetInputs(levels);
    }

private:
    struct Channel {
        int latencyTimer = 16;  // the chip's default, in ms
        std::size_t outBuffered = 0;
        // A UART's rate and frame (9600 baud, 8N1 at power-up), and when
        // the byte now leaving started, in microseconds of Now().
        double baudRate = 9600;
        double frameBits = 10;
        double sendingSince = 0;
        double FrameMicroseconds() const { return frameBits * 1e6 / baudRate; }
        std::optional<Microseconds> lastPacketIn;  // when the latency timer last started
        std::array<bool, 2> halted{};              // IN, OUT
    };

    int StandardIn(std::uint8_t recipient, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                   std::uint8_t* data, std::uint16_t length);
    int StandardOut(std::uint8_t recipient, std::uint8_t request, std::uint16_t value, std::uint16_t index);
    int VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index);
    int VendorIn(std::uint8_t request, std::uint16_t index, std::uint8_t* data, std::uint16_t length);
    bool* Halt(std::uint16_t endpoint);
    int ChannelOf(std::uint16_t index) const;
    bool HasBoard(int channel) const { return channel == type_.boardChannel; }
    // In the mode the EEPROM sets (no bit mode), that mode.
    bool InMode(int channel, ChannelMode mode) const {
        return !InBitMode(channel) && modes_[channel] == mode;
    }
    bool InBitMode(int channel) const { return pins_[channel].Mode() != 0; }
    bool BoardWired(int channel) const { return HasBoard(channel) && InMode(channel, ChannelMode::Fifo245); }
    BulkResult SendAtBaudRate(int channel, int length, unsigned int timeoutMs);
    std::size_t Sent(int channel) const;
    void Drain(int channel);
    std::size_t WaitingIn(int channel);
    std::size_t Take(int channel, std::uint8_t* data, std::size_t wanted);
    bool WaitForLatencyTimer(const Channel& channel, unsigned int timeoutMs);
    void DiscardIn(int channel);

    const ChipType& type_;
    ChipOptions options_;
    std::shared_ptr<EepromStore> eeprom_;
    EepromIdentity identity_;
    Descriptor deviceDescriptor_;
    Descriptor configDescriptor_;
    InterfaceClaims claims_;
    std::unique_ptr<sim::BoardFirmware> board_;
    std::vector<Channel> channels_;
    std::vector<ChannelMode> modes_;  // read from the EEPROM at power-up
    std::vector<PinEngine> pins_;     // a channel's pins in a bit mode, by channel
    std::uint8_t configuration_ = 1;  // set by the kernel when the chip was plugged in
    bool remoteWakeup_ = false;
    int openHandles_ = 0;
    unsigned int shortestControlTimeoutMs_ = 0;  // 0: none with a limit yet
    int unboundedControls_ = 0;
    unsigned int lastWriteTimeoutMs_ = 0;
    bool present_ = true;
};

}  // namespace chip_emulator
