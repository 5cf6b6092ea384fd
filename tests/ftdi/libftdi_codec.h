#pragma once
// libftdi's own EEPROM codec, called directly over channel A of the emulated
// dual-channel chip (the board link leaves it free), to cross-check
// eeprom/'s encoder and decoder: libftdi builds and decodes images for the
// chips it knows independently of ours.

#include "common/result.h"
#include "driver/ee_record.h"
#include "eeprom/image_layout.h"
#include "ftdi/libftdi_context.h"

namespace libftdi_codec {

// A context of its own on channel A, the EEPROM read into it.
common::Result<ftdi::Context> OpenChannelA();

// The image libftdi builds for `data` on the connected chip with an EEPROM
// of `eepromType`.
common::Result<eeprom::Image> BuiltImage(const FT_PROGRAM_DATA& data, int eepromType);

// The chip's EEPROM as libftdi reads and decodes it into the record's
// fields: libftdi's one isochronous flag of each direction stands for both
// channels, and the fields with no counterpart in the image come out as a
// fresh dual-channel record has them.
common::Result<driver::EeRecord> DecodedRecord();

}  // namespace libftdi_codec
