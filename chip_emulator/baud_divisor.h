#pragma once
// A SET_BAUDRATE request's divisor, as FTDI's AN232B-05 and libftdi encode
// it: 14 bits of whole divisor with its eighths in the three bits above,
// the top one in the index (its high byte on the dual chips, whose low byte
// is the channel); an H chip with bit 17 set takes its 12 MHz UART clock
// undivided by five. Both the UART's rate and the bit-bang clock divide by
// it.

#include "chip_emulator/chip_types.h"

#include <cstdint>

namespace chip_emulator {

struct BaudDivisor {
    double divisor = 1;       // divisors 0 and 1 stand for 1 and 1.5
    bool fastClock = false;   // an H chip's 12 MHz UART clock, not 3 MHz
};

BaudDivisor DecodeBaudDivisor(const ChipType& type, std::uint16_t value, std::uint16_t index);

}  // namespace chip_emulator
