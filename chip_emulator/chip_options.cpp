/*
 * Parses comma-separated chip items into a ChipOptions that starts from its defaults.
 * ParseChipOptions cuts the text at each comma and passes the item to Apply, which tries chip=,
 * then pins=, then the table of fixed items. The first item refused ends the parse with an error,
 * so no half-filled options get out.
 */
#include "chip_emulator/chip_options.h"

#include <charconv>
#include <string>

namespace chip_emulator {
namespace {

// Items are matched whole, and none switches a flag off: eeprom=blank,eeprom=zeros sets both.
constexpr struct {
    std::string_view item;
    bool ChipOptions::*flag;
} kFlags[] = {
    {"open=denied", &ChipOptions::openDenied}, {"claim=busy", &ChipOptions::claimBusy},
    {"driver=stuck", &ChipOptions::driverStuck}, {"eeprom=blank", &ChipOptions::blankEeprom},
    {"mode=bitbang", &ChipOptions::bitBang},   {"latency=2", &ChipOptions::fastLatency},
    {"eeprom=zeros", &ChipOptions::zeroEeprom}, {"eeprom=halves", &ChipOptions::halvesEeprom},
    {"eeprom=quarters", &ChipOptions::quartersEeprom},
};

constexpr std::string_view kChipKey = "chip=";

// A byte in decimal or 0x hex.
bool ParseByte(std::string_view text, std::uint8_t& byte) {
    const bool hex = text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X";
    if (hex) text.remove_prefix(2);
    unsigned value = 0;
    // from_chars does not accept a 0x prefix, so it is cut off above: 0x1F and 31 both give 31.
    // The checks below refuse 12z, a bare 0x and 256, leaving byte untouched.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 0xFF) return false;
    byte = static_cast<std::uint8_t>(value);
    return true;
}

bool Apply(std::string_view item, ChipOptions& options) {
    if (item.substr(0, kChipKey.size()) == kChipKey) {
        options.type = FindChipType(item.substr(kChipKey.size()));
        return options.type != nullptr;
    }
    if (item.substr(0, kPinsKey.size()) == kPinsKey) return ParseByte(item.substr(kPinsKey.size()), options.inputLevels);
    for (const auto& flag : kFlags) {
        if (flag.item != item) continue;
        options.*flag.flag = true;
        return true;
    }
    return false;
}

}  // namespace

common::Result<ChipOptions> ParseChipOptions(std::string_view text) {
    ChipOptions options;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // A trailing comma ends the loop quietly, while a leading or doubled one yields an empty
        // item, which Apply refuses.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (Apply(item, options)) continue;
        return common::Failure("bad emulated chip item \"" + std::string(item) +
                               "\": expected chip=TYPE, pins=BYTE, open=denied, claim=busy, driver=stuck, eeprom=blank, "
                               "eeprom=zeros, eeprom=halves, eeprom=quarters, mode=bitbang or latency=2");
    }
    return options;
}

}  // namespace chip_emulator
