#pragma once
// What is plugged into each port of the emulated bus: the chip, the board
// behind it and the file its EEPROM lives in. A bench file
// (QUILLANE_EMULATED_BENCH) describes a whole station in TOML, one [[chip]]
// table a port, in port order:
//
//   [[chip]]
//   type = "ft2232d"            # as QUILLANE_EMULATED_CHIPS spells it
//   serial = "BOARD01"
//   board = "temp=0xFC90"       # optional: the simulated board's key=value text
//   eeprom = "board01.eeprom"   # optional: its EEPROM image, beside the bench file
//
// A board's settings are layered: QUILLANE_EMULATED_BOARD for every chip,
// then the bench file's `board`, then QUILLANE_EMULATED_BOARD_<SERIAL>, each
// item overriding what came before. `absent` among them leaves the port
// empty until the control socket plugs it.

#include "chip_emulator/chip_types.h"
#include "common/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace chip_emulator {

struct PortSetup {
    ChipSlot slot;
    std::string board;       // this chip's own board items, over the default
    std::string eepromFile;  // empty: the EEPROM lasts as long as the process
};

// The ports `path` describes, or an error naming the file and what is wrong.
common::Result<std::vector<PortSetup>> ReadBenchFile(const std::string& path);

// One port a chip, with nothing of its own.
std::vector<PortSetup> PortsOf(const std::vector<ChipSlot>& chips);

// Gives each port without an EEPROM file the one the environment names:
// QUILLANE_EMULATED_EEPROM for port 1, else a file in
// QUILLANE_EMULATED_EEPROM_DIR named after the chip's serial number
// (SERIAL.eeprom), or after its port (port-N.eeprom) when two chips on the
// bus share the serial number.
void AssignEepromFiles(std::vector<PortSetup>& ports);

// `over` after `under`, as one text of the simulated board, so that its
// items override those before.
std::string Layered(std::string_view under, std::string_view over);

// The board text behind `port`'s chip: `defaults`, then its own items.
std::string BoardText(const PortSetup& port, std::string_view defaults);

}  // namespace chip_emulator
