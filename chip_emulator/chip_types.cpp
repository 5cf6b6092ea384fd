#include "chip_emulator/chip_types.h"

#include <array>

namespace chip_emulator {
namespace {

// Buffer sizes: FT2232D datasheet (DS_FT2232D), section 4.2 "Functional
// Block Descriptions", RX buffer 384 bytes and TX buffer 128 bytes per
// channel; FT2232H datasheet (DS_FT2232H), 4 Kbytes each per channel;
// FT232R datasheet (DS_FT232R), section 4.2, RX buffer 256 bytes and TX
// buffer 128 bytes. A blank FT2232D enumerates drawing 90 mA, as lsusb
// shows unprogrammed parts; the others the 100 mA of the factory image.
constexpr std::array<ChipType, 3> kChipTypes{{
    {.name = "ft2232d", .productId = 0x6010, .release = 0x0500, .channels = 2, .product = "Dual RS232",
     .boardChannel = 1, .highSpeed = false, .packetSize = 64, .controlPacketSize = 8, .outBufferSize = 384,
     .inBufferSize = 128, .eepromUsbVersion = true, .blankMaxPower = 45, .eepromTypeAt = 0x14, .eepromTextsAt = 0x96},
    {.name = "ft2232h", .productId = 0x6010, .release = 0x0700, .channels = 2, .product = "Dual RS232-HS",
     .boardChannel = 1, .highSpeed = true, .packetSize = 512, .controlPacketSize = 64, .outBufferSize = 4096,
     .inBufferSize = 4096, .eepromUsbVersion = false, .blankMaxPower = 50, .eepromTypeAt = 0x18,
     .eepromTextsAt = 0x9A},
    {.name = "ft232r", .productId = 0x6001, .release = 0x0600, .channels = 1, .product = "FT232R USB UART",
     .boardChannel = -1, .highSpeed = false, .packetSize = 64, .controlPacketSize = 8, .outBufferSize = 256,
     .inBufferSize = 128, .eepromUsbVersion = false, .blankMaxPower = 50, .eepromTypeAt = 0x14,
     .eepromTextsAt = 0x96},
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

common::Result<ChipSlot> MakeChipSlot(std::string_view typeName, std::string_view serial) {
    const ChipType* type = FindChipType(typeName);
    if (type == nullptr || serial.empty() || serial.size() > kMaxSerial) {
        return common::Failure("expected TYPE:SERIAL with TYPE one of " + TypeNames() + " and a serial number of 1 to " +
                               std::to_string(kMaxSerial) + " characters");
    }
    return ChipSlot{type, std::string(serial)};
}

common::Result<std::vector<ChipSlot>> ParseChipList(std::string_view text) {
    std::vector<ChipSlot> chips;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t colon = item.find(':');
        const std::string_view serial = colon == std::string_view::npos ? "" : item.substr(colon + 1);
        const common::Result<ChipSlot> slot = MakeChipSlot(item.substr(0, colon), serial);
        if (!slot) return common::Failure("bad emulated chip \"" + std::string(item) + "\": " + slot.error());
        chips.push_back(*slot);
        if (comma == std::string_view::npos) return chips;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace chip_emulator
