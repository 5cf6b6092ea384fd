#pragma once
// The FTDI chips the emulated bus can hold, one row a type, and the bus's
// make-up as QUILLANE_EMULATED_CHIPS gives it: "TYPE:SERIAL[,TYPE:SERIAL...]",
// the chips plugged into ports 1, 2, 3, ... of bus 1 in that order.

#include "common/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chip_emulator {

struct ChipType {
    std::string_view name;     // as QUILLANE_EMULATED_CHIPS spells it
    std::uint16_t productId;
    std::uint16_t release;     // bcdDevice, by which libftdi tells the generations apart
    int channels;              // interfaces of its one configuration
    std::string_view product;  // the product string of its factory EEPROM
    int boardChannel;          // where the simulated board is connected; -1: nothing is
    // From FTDI's datasheets: the bus speed with its bulk packet size, the
    // control pipe's packet size, and a channel's buffers: its receive
    // buffer holds the bytes on their way from the host to the pins (OUT),
    // its transmit buffer those on their way to the host (IN).
    bool highSpeed;
    int packetSize;
    std::uint8_t controlPacketSize;
    std::size_t outBufferSize;
    std::size_t inBufferSize;
    // The EEPROM may set the USB version the chip reports (bcdUSB), in
    // bytes 0x0C-0x0D when bit 4 of byte 0x0A says so; the FT2232H keeps
    // its pins' drive settings there instead.
    bool eepromUsbVersion;
    // What a part whose EEPROM is blank reports drawing, in 2 mA units.
    std::uint8_t blankMaxPower;
    // Where the EEPROM image keeps the EEPROM's type byte and where its texts
    // start: the FT2232H's image has four more bytes of settings before them.
    std::size_t eepromTypeAt;
    std::size_t eepromTextsAt;
};

// Null when `name` is no type of the table.
const ChipType* FindChipType(std::string_view name);

struct ChipSlot {
    const ChipType* type = nullptr;
    std::string serial;
};

inline constexpr std::string_view kDefaultChips = "ft2232d:FTEMU001";

// A chip of the type named `type` with that serial number, or an error
// saying what a chip must be.
common::Result<ChipSlot> MakeChipSlot(std::string_view type, std::string_view serial);

// The chips in port order, or an error naming the bad item.
common::Result<std::vector<ChipSlot>> ParseChipList(std::string_view text);

}  // namespace chip_emulator
