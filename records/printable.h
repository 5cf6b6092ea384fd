#pragma once
// Device texts (serial numbers, descriptions) come from the chip's EEPROM
// and may hold any byte; every one we print goes through here.

#include <string>
#include <string_view>

namespace records {

// Non-printable bytes, and the backslash, as \xNN.
// SWITCH-OVER: the single call site for the driver layer's escaping, once it has one.
std::string Printable(std::string_view text);

}  // namespace records
