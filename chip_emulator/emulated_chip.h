#pragma once
// An FTDI chip of one of the emulated types as libusb sees it: descriptors,
// the vendor control requests libftdi sends (reset, purge, latency timer, bit
// mode, modem status, EEPROM read, write and erase), bulk OUT into a channel
// and bulk IN out of it, with the two modem-status bytes at the start of
// every packet. The simulated board sits behind the type's board channel
// (channel B of a dual chip); nothing is connected to the other channels.

#include "chip_emulator/chip_options.h"
#include "chip_emulator/chip_types.h"
#include "chip_emulator/eeprom_layout.h"
#include "chip_emulator/interface_claims.h"
#include "chip_emulator/libusb_api.h"
#include "sim/simulated_board.h"

#include <array>
#include <cstdint>

namespace chip_emulator {

class EmulatedChip {
public:
    // `lockPath`: where its claims are shared with other processes (see
    // InterfaceClaims); empty: not shared.
    EmulatedChip(const ChipSlot& slot, const sim::BoardSettings& board, const ChipOptions& options,
                 std::string lockPath = {});

    const ChipType& Type() const { return type_; }
    bool Present() const { return present_; }
    void Unplug() { present_ = false; }

    const ChipOptions& Options() const { return options_; }
    // Taken from the EEPROM when the chip was plugged in, as the chip does.
    const EepromIdentity& Identity() const { return identity_; }
    InterfaceClaims& Claims() { return claims_; }

    // libusb results: the bytes moved, or a LIBUSB_ERROR code.
    int Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                std::uint8_t* data, std::uint16_t length);
    int BulkOut(int channel, const std::uint8_t* data, int length);
    int BulkIn(int channel, std::uint8_t* data, int length);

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

    int BitMode(int channel) const { return bitMode_[channel]; }
    int LatencyTimer(int channel) const { return latencyTimer_[channel]; }
    const EepromWords& Eeprom() const { return eeprom_; }
    const sim::SimulatedBoard& Board() const { return board_; }

private:
    int VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index);
    int VendorIn(std::uint8_t request, std::uint16_t index, std::uint8_t* data, std::uint16_t length);
    void DiscardOutput(int channel);
    int ChannelOf(std::uint16_t index) const;
    bool HasBoard(int channel) const { return channel == type_.boardChannel; }

    const ChipType& type_;
    ChipOptions options_;
    EepromWords eeprom_;
    EepromIdentity identity_;
    InterfaceClaims claims_;
    sim::SimulatedBoard board_;
    std::array<int, 2> bitMode_{};
    std::array<int, 2> latencyTimer_{16, 16};  // the chip's default, in ms
    int openHandles_ = 0;
    unsigned int shortestControlTimeoutMs_ = 0;  // 0: none with a limit yet
    int unboundedControls_ = 0;
    unsigned int lastWriteTimeoutMs_ = 0;
    bool present_ = true;
};

}  // namespace chip_emulator
