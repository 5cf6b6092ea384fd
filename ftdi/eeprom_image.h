#pragma once
// The EEPROM image of an open FT2232C/D through libftdi, byte for byte: read
// whole, and written whole and read back to verify. libftdi's write wants an
// image built for the connected chip first, so the raw image replaces the
// built one just before it goes out, and the latency timer that libftdi's
// write changes is put back.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <ftdi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ftdi {

// The connected chip, by the release its USB device reports, when its image
// is one eeprom/ lays out; null for any other chip.
const eeprom::ChipKind* LaidOutChip(ftdi_context* ftdi);

common::Result<std::vector<std::uint8_t>> ReadEepromImage(ftdi_context* ftdi);
// Whether the connected chip takes `image` at all; nothing is written, so a
// refusal here leaves the EEPROM as it was.
common::Status CheckEepromImage(ftdi_context* ftdi, const std::vector<std::uint8_t>& image);
// Erases the EEPROM and writes `image`, which CheckEepromImage took: a
// failure may leave part of it written.
common::Status WriteEepromImage(ftdi_context* ftdi, const std::vector<std::uint8_t>& image);

}  // namespace ftdi
