#include "eeprom/restore_checks.h"

#include <cstdio>
#include <string_view>

namespace eeprom {
namespace {

struct ChipKind {
    std::uint16_t release;
    const char* name;
};

// The device release each FTDI chip reports, as libftdi tells them apart.
constexpr ChipKind kChips[] = {
    {0x0200, "FT8U232AM"}, {0x0400, "FT232BM"}, {0x0500, "FT2232C/D"}, {0x0600, "FT232R"},
    {0x0700, "FT2232H"},   {0x0800, "FT4232H"}, {0x0900, "FT232H"},    {0x1000, "FT230X"},
};

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string EepromName(int type) {
    if (ImageSizeForType(type) == 0) return "unknown EEPROM (type byte " + Hex(static_cast<unsigned>(type), 2) + ")";
    return "93C" + Hex(static_cast<unsigned>(type), 2).substr(2);
}

bool Valid(const Image& image) {
    return (image.size() == 128 || image.size() == 256) && ComputedChecksum(image) == StoredChecksum(image);
}

}  // namespace

std::string ChipName(std::uint16_t releaseNumber) {
    for (const ChipKind& chip : kChips) {
        if (chip.release == releaseNumber) return chip.name;
    }
    return "unknown";
}

common::Status CheckRestorable(const Image& file, const Image& chip, std::uint16_t chipRelease) {
    if (file.size() != chip.size()) {
        return common::Failure("the file holds " + std::to_string(file.size()) + " bytes, this chip's EEPROM image " +
                               std::to_string(chip.size()) + ": it is not an image of this chip's EEPROM");
    }
    if (ComputedChecksum(file) != StoredChecksum(file)) {
        return common::Failure("the file's checksum is " + Hex(StoredChecksum(file), 4) + " but its contents give " +
                               Hex(ComputedChecksum(file), 4) + ": the file is damaged");
    }
    if (ReleaseNumber(file) != chipRelease) {
        return common::Failure("the file is an image for an " + ChipName(ReleaseNumber(file)) + " (release " +
                               Hex(ReleaseNumber(file), 4) + "), this chip is an " + ChipName(chipRelease) + " (" +
                               Hex(chipRelease, 4) + ")");
    }
    if (!Valid(chip)) return common::Success();
    if (EepromType(file) != EepromType(chip)) {
        return common::Failure("the file is for a " + EepromName(EepromType(file)) + ", this chip's EEPROM is a " +
                               EepromName(EepromType(chip)));
    }
    return common::Success();
}

}  // namespace eeprom
