#pragma once
// A plan's serial_format: a text with exactly one integer conversion
// ("TVN%04d"), which the station fills with its counter's next number.

#include "common/result.h"

#include <string>
#include <string_view>

namespace plan {

// Fails with what is wrong: no conversion, two, or one that is no integer.
common::Status CheckSerialFormat(std::string_view format);

// `format` (checked) with `number` in its conversion.
std::string FormatSerial(std::string_view format, long long number);

}  // namespace plan
