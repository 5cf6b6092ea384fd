/*
 * Unpacks the clock divisor that a baud-rate request spreads over its value and index.
 */
#include "chip_emulator/baud_divisor.h"

namespace chip_emulator {

BaudDivisor DecodeBaudDivisor(const ChipType& type, std::uint16_t value, std::uint16_t index) {
    static constexpr int kEighths[8] = {0, 4, 2, 1, 3, 5, 6, 7};
    // With several channels only the high index byte holds divisor bits.
    const std::uint32_t high = type.channels > 1 ? index >> 8 : index;
    const std::uint32_t encoded = value | high << 16;
    const bool fastClock = type.highSpeed && (encoded & 0x20000) != 0;
    const int whole = encoded & 0x3FFF;
    // Value 0x4138 with index 0: whole is 312 and code 1 means 4 eighths, so 312.5.
    const int eighths = kEighths[(encoded >> 14) & 0x7];
    if (whole == 0 && eighths == 0) return {1.0, fastClock};
    if (whole == 1 && eighths == 0) return {1.5, fastClock};
    return {whole + eighths / 8.0, fastClock};
}

}  // namespace chip_emulator
