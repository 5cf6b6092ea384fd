#pragma once
// The chip's EEPROM decoded by libftdi into the FT_PROGRAM_DATA fields, the
// reverse of eeprom_mapping: libftdi's one isochronous flag of each
// direction stands for both channels, and the fields with no counterpart in
// the image come out as a fresh dual-channel record has them.

#include "common/result.h"
#include "driver/ee_record.h"

#include <ftdi.h>

#include <string>

namespace ftdi {

// Reads the EEPROM and decodes it (an image whose checksum does not match
// is not decoded).
common::Result<driver::EeRecord> ReadEepromRecord(ftdi_context* ftdi);

}  // namespace ftdi
