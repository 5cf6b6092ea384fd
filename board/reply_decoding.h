#pragma once
// Turning the board's reply bytes into what the operator reads.

#include "board/reading.h"

#include <cstdint>
#include <string>

namespace board {

// Up to six ID bytes, ending before the first zero byte.
std::string DecodeBoardId(const std::uint8_t (&reply)[6]);

// A/D reading, little-endian, scaled so that 1023 is 5 volts: "%.2f" volts.
Reading DecodeAdVolts(const std::uint8_t (&reply)[2]);

// Degrees Fahrenheit from the sensor word in bytes 0 and 1: "%.1f° F".
Reading DecodeTemperature(const std::uint8_t (&reply)[9]);

}  // namespace board
