#pragma once
// How the emulated chip itself misbehaves, beyond the board behind it, set
// from comma-separated key=value items such as "open=denied,eeprom=blank",
// and which type the chip plugged in by default is ("chip=ft2232h").

#include "chip_emulator/chip_types.h"
#include "common/result.h"

#include <cstdint>
#include <string_view>

namespace chip_emulator {

struct ChipOptions {
    const ChipType* type = nullptr;  // chip=TYPE; null: the bus's own default
    bool openDenied = false;    // open=denied: no permission on the device node
    bool claimBusy = false;     // claim=busy: another program holds both channels
    bool driverStuck = false;   // driver=stuck: the kernel's serial driver will not let go
    bool blankEeprom = false;   // eeprom=blank: erased, no valid image, no type byte
    bool zeroEeprom = false;    // eeprom=zeros: every word 0
    bool halvesEeprom = false;  // eeprom=halves: words 0 to 63 are 0, 64 to 127 0xFFFF
    bool quartersEeprom = false;  // eeprom=quarters: the factory image with words 32 to 63 a copy of 0 to 31
    bool bitBang = false;       // mode=bitbang: both channels left in bit-bang mode
    bool fastLatency = false;   // latency=2: latency timers left at 2 ms, not the default 16
    // pins=0xNN: the levels the board side puts on every channel's pins
    // where the chip does not drive them; they float high by default.
    std::uint8_t inputLevels = 0xFF;
};

// The item that sets the input pins' levels, pins=BYTE.
inline constexpr std::string_view kPinsKey = "pins=";

// The options `text` sets (empty: all off), or an error naming the bad item.
common::Result<ChipOptions> ParseChipOptions(std::string_view text);

}  // namespace chip_emulator
