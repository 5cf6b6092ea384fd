/*
 * Holds the fixed table of FTDI chips and looks rows up by device release.
 */
#include "eeprom/chip_kinds.h"

namespace eeprom {
namespace {

// The FT2232H's four extra bytes show in its row: type byte and texts start 4 later (0x14 to 0x18,
// 0x96 to 0x9A), and the room shrinks from 90 to 86.
constexpr ChipKind kChips[] = {
    {0x0200, "FT8U232AM", false, 0, 0, 0, false, false},
    {0x0400, "FT232BM", false, 0, 0, 0, false, false},
    {0x0500, "FT2232C/D", true, 0x14, 0x96, 90, true, true},
    {0x0600, "FT232R", false, 0, 0, 0, false, false},
    {0x0700, "FT2232H", true, 0x18, 0x9A, 86, false, false},
    {0x0800, "FT4232H", false, 0, 0, 0, false, false},
    {0x0900, "FT232H", false, 0, 0, 0, false, false},
    {0x1000, "FT230X", false, 0, 0, 0, false, false},
};

}  // namespace

// The pointer leads into the static table, so it stays valid and is not the caller's to free.
const ChipKind* FindChip(std::uint16_t release) {
    for (const ChipKind& chip : kChips) {
        if (chip.release == release) return &chip;
    }
    return nullptr;
}

std::string ChipName(std::uint16_t release) {
    const ChipKind* chip = FindChip(release);
    return chip != nullptr ? chip->name : "unknown";
}

}  // namespace eeprom
