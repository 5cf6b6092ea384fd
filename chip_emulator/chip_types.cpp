#include "chip_emulator/chip_types.h"

#include <array>

namespace chip_emulator {
namespace {

constexpr std::array<ChipType, 2> kChipTypes{{
    {"ft2232d", 0x6010, 0x0500, 2, "Dual RS232", 1},
    {"ft232r", 0x6001, 0x0600, 1, "FT232R USB UART", -1},
}};

// Serial numbers live in the EEPROM's string area, which has room for
// about this many characters beside the other texts.
constexpr std::size_t kMaxSerial = 16;

std::string TypeNames() {
    std::string names;
    for (const ChipType& type : kChipTypes) names += (names.empty() ? "" : ", ") + std::string(type.name);
    return names;
}

}  // namespace

const ChipType* FindChipType(std::string_view name) {
    for (const ChipType& type : kChipTypes) {
        if (type.name == name) return &type;
    }
    return nullptr;
}

bool ParseChipList(std::string_view text, std::vector<ChipSlot>& chips, std::string& error) {
    chips.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t colon = item.find(':');
        const ChipType* type = FindChipType(item.substr(0, colon));
        const std::string_view serial = colon == std::string_view::npos ? "" : item.substr(colon + 1);
        if (type == nullptr || serial.empty() || serial.size() > kMaxSerial) {
            error = "bad emulated chip \"" + std::string(item) + "\": expected TYPE:SERIAL with TYPE one of " +
                    TypeNames() + " and a serial number of 1 to " + std::to_string(kMaxSerial) + " characters";
            return false;
        }
        chips.push_back({type, std::string(serial)});
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace chip_emulator
