#pragma once
// Hex as every place that shows it writes it: bytes as upper-case digits
// with no separator ("02AD2887"), as traces and records show what went over
// the wire, and numbers as "0x0500".

#include <cstddef>
#include <cstdint>
#include <string>

namespace driver {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the 2 * `count` digits of `bytes` at `out`; allocates nothing, for
// the trace lines.
inline void PutHexDigits(const void* bytes, std::size_t count, char* out) {
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        *out++ = kHexDigits[byte[i] >> 4];
        *out++ = kHexDigits[byte[i] & 0x0F];
    }
}

std::string HexText(const void* bytes, std::size_t count);

// "0x" and `value`'s lowest `digits` hex digits: HexNumber(0x500, 4) is "0x0500".
std::string HexNumber(unsigned value, int digits);

}  // namespace driver
