#pragma once
// The EEPROM beside an emulated chip. Its words outlive the chip's power, so
// an unplugged chip plugged in again reads what was written; with a file
// (QUILLANE_EMULATED_EEPROM) they outlive the process too: the image is
// loaded when the chip is first plugged in and saved at every write (whole,
// through a temporary file renamed over it), the 256 bytes as libftdi and
// ftdi_eeprom read them, so one process can program it and another inspect
// it. A bench gives each chip its own file (bench_layout.h).

#include "chip_emulator/eeprom_layout.h"

#include <cstdint>
#include <memory>
#include <string>

namespace chip_emulator {

class EepromStore {
public:
    // `initial` unless `file` names an image there is; empty `file`: none.
    EepromStore(const EepromWords& initial, std::string file);

    const EepromWords& Words() const { return words_; }
    // Word addresses wrap at the part's size, as a 93C56's do.
    void Write(std::size_t address, std::uint16_t value);
    void Erase();

private:
    void Save() const;

    EepromWords words_;
    std::string file_;
};

}  // namespace chip_emulator
