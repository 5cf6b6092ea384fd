#pragma once
// The dual-channel parts that answer as 0403:6010, and what tells them apart
// on USB: the release number in the device descriptor, the bus speed with
// its bulk packet size, the size of each channel's buffer towards the pins,
// and the layout of the EEPROM image. FTDI's datasheets give the figures.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chip_emulator {

struct ChipModel {
    std::string_view name;          // as the chip options and the bus spell it
    std::uint16_t release;          // bcdDevice
    bool highSpeed;
    int packetSize;                 // bulk endpoints' wMaxPacketSize
    std::uint8_t controlPacketSize; // bMaxPacketSize0
    std::size_t outBufferSize;      // bytes a channel holds on their way to the pins
    // Where the EEPROM image keeps the EEPROM's type byte and where its texts
    // start: the FT2232H's image has four more bytes of settings before them.
    std::size_t eepromTypeAt;
    std::size_t eepromTextsAt;
};

inline constexpr ChipModel kFt2232d{"ft2232d", 0x0500, false, 64, 8, 384, 0x14, 0x96};
inline constexpr ChipModel kFt2232h{"ft2232h", 0x0700, true, 512, 64, 4096, 0x18, 0x9A};

// Null for a name no row has.
const ChipModel* FindChipModel(std::string_view name);

}  // namespace chip_emulator
