#pragma once
// The emulator is set up by environment variables (usb_bus.h lists them).

#include <cstdlib>
#include <string>
#include <string_view>

namespace chip_emulator {

// The variable's value; empty when it is unset.
inline std::string_view Environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

}  // namespace chip_emulator
