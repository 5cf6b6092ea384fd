#include "board/reply_decoding.h"

#include "board/windows1252.h"

#include <cstring>

namespace board {
namespace {

unsigned LittleEndianWord(std::uint8_t low, std::uint8_t high) { return high * 256u + low; }

// Sign bit 15, then eleven bits of 1/16 degree Celsius in two's complement.
float SensorCelsius(unsigned word) {
    const bool negative = (word & 0x8000u) != 0;
    const unsigned magnitude = negative ? ((0x800u - (word & 0x7FFu)) & 0x7FFu) : (word & 0x7FFu);
    const float celsius = static_cast<float>(magnitude) * 0.0625f;
    return negative ? -celsius : celsius;
}

}  // namespace

std::string DecodeBoardId(const std::uint8_t (&reply)[6]) {
    const void* zero = std::memchr(reply, 0, sizeof reply);
    const std::size_t length = zero != nullptr ? static_cast<const std::uint8_t*>(zero) - reply : sizeof reply;
    return Windows1252ToUtf8(reply, length);
}

Reading DecodeAdVolts(const std::uint8_t (&reply)[2]) {
    const double volts = LittleEndianWord(reply[0], reply[1]) * 0.004887585532746823;
    return FixedReading(volts, kVoltsReadout);
}

Reading DecodeTemperature(const std::uint8_t (&reply)[9]) {
    // Two separately rounded double steps; the build keeps the compiler from
    // fusing them (-ffp-contract=off) so every machine shows the same digit.
    const double scaled = static_cast<double>(SensorCelsius(LittleEndianWord(reply[0], reply[1]))) * 1.8;
    const double fahrenheit = scaled + 32.0;
    return FixedReading(fahrenheit, kFahrenheitReadout);
}

}  // namespace board
