#include "chip_emulator/chip_options.h"

namespace chip_emulator {

bool ParseChipOptions(std::string_view text, ChipOptions& options, std::string& error) {
    options = ChipOptions{};
    const struct {
        std::string_view item;
        bool ChipOptions::*flag;
    } items[] = {
        {"open=denied", &ChipOptions::openDenied}, {"claim=busy", &ChipOptions::claimBusy},
        {"driver=stuck", &ChipOptions::driverStuck}, {"eeprom=blank", &ChipOptions::blankEeprom},
        {"mode=bitbang", &ChipOptions::bitBang},   {"latency=2", &ChipOptions::fastLatency},
        {"eeprom=zeros", &ChipOptions::zeroEeprom}, {"eeprom=halves", &ChipOptions::halvesEeprom},
        {"eeprom=quarters", &ChipOptions::quartersEeprom},
    };
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        bool known = false;
        for (const auto& candidate : items) {
            if (candidate.item != item) continue;
            options.*candidate.flag = true;
            known = true;
        }
        if (known) continue;
        error = "bad emulated chip item \"" + std::string(item) +
                "\": expected open=denied, claim=busy, driver=stuck, eeprom=blank, eeprom=zeros, eeprom=halves, "
                "eeprom=quarters, mode=bitbang or latency=2";
        return false;
    }
    return true;
}

}  // namespace chip_emulator
