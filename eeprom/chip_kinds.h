#pragma once
// The FTDI chips by the device release their USB device reports (bcdDevice),
// as libftdi tells them apart: their names, and for the dual-channel chips
// whose EEPROM image this program lays out, where that image keeps things.
// The FT2232H's image has four more bytes of settings (pin drive, which the
// version 1 record has no fields for) before its EEPROM type byte and texts,
// and no USB version or high-current flags.

#include <cstddef>
#include <cstdint>
#include <string>

namespace eeprom {

struct ChipKind {
    std::uint16_t release;  // the device release its USB device and its image record
    const char* name;
    bool laidOut;           // its image is one this program encodes and decodes; the rest below is 0 otherwise
    std::size_t eepromTypeOffset;  // where the image records its EEPROM's type
    std::size_t textsStart;
    std::size_t textRoom;  // bytes the three texts may take, as libftdi counts them
    bool usbVersion;       // the image holds a USB version of its own
    bool highCurrent;      // its channel bytes hold a high-current flag
};

// Null for a release no FTDI chip reports.
const ChipKind* FindChip(std::uint16_t release);
// "FT2232C/D" for release 0x0500, and so on; "unknown" otherwise.
std::string ChipName(std::uint16_t release);

}  // namespace eeprom
