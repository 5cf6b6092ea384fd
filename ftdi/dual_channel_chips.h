#pragma once
// The dual-channel chips the default record programs, both 0403:6010: the
// FT2232C/D and the FT2232H. They differ in the release number their image
// records and in where it keeps the EEPROM's type byte (the FT2232H's image
// has four more bytes of settings before it).

#include <ftdi.h>

#include <cstddef>

namespace ftdi {

struct DualChannelChip {
    ftdi_chip_type type;  // as libftdi tells the chip
    int release;
    std::size_t eepromTypeOffset;
};

// Null for any other chip.
const DualChannelChip* FindDualChannelChip(ftdi_chip_type type);

}  // namespace ftdi
