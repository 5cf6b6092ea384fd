#pragma once
// Texts that come from a device (serial numbers, descriptions) made safe to
// print on a terminal: a chip's strings are whatever its EEPROM holds, and
// control characters or escape sequences in them would drive the terminal.

#include <string>
#include <string_view>

namespace driver {

// `bytes` with valid UTF-8 characters kept as they are, and every other
// byte written as \xNN (two upper-case hex digits): bytes below 0x20, 0x7F,
// the backslash itself (so an escape cannot be forged), the C1 controls
// U+0080 to U+009F, and each byte of an invalid, overlong or surrogate
// sequence. ASCII text passes unchanged.
std::string PrintableText(std::string_view bytes);

}  // namespace driver
