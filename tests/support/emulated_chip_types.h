#pragma once
// The two dual-channel chips the emulator can be, for tests that must hold
// on both: the chip options that make it one, and the name the real-chip
// backend lists it by, as libftdi tells the chips apart.

#include <string>
#include <vector>

struct EmulatedChipType {
    const char* name;
    const char* options;  // QUILLANE_EMULATED_CHIP
    const char* listedAs;
};

inline const std::vector<EmulatedChipType>& DualChannelChips() {
    static const std::vector<EmulatedChipType> chips = {
        {"FT2232D", "", "FT2232C/D"},
        {"FT2232H", "chip=ft2232h", "FT2232H"},
    };
    return chips;
}

// The chip's options followed by `more`, comma-separated.
inline std::string WithOptions(const EmulatedChipType& chip, const std::string& more) {
    const std::string own = chip.options;
    if (own.empty() || more.empty()) return own + more;
    return own + "," + more;
}
