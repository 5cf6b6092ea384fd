/*
 * Builds upper-case hex strings, from bytes in memory order or from a number with its highest
 * digit first.
 */
#include "driver/hex_text.h"

namespace driver {

std::string HexText(const void* bytes, std::size_t count) {
    std::string text(2 * count, '0');
    PutHexDigits(bytes, count, text.data());
    return text;
}

std::string HexNumber(unsigned value, int digits) {
    std::string text = "0x";
    // For 0x500 and 4 digits the shifts 12, 8, 4, 0 pick 0, 5, 0, 0.
    for (int digit = digits - 1; digit >= 0; --digit) text += kHexDigits[(value >> (4 * digit)) & 0x0F];
    return text;
}

}  // namespace driver
