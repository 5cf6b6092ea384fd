#pragma once
// A record that leaves its serial number empty must not erase the one a chip
// already carries: two boards could no longer be told apart, nor one chosen
// by its serial number.

#include "eeprom/image_layout.h"

#include <string>

namespace eeprom {

// The serial number to program with `data` onto a chip holding `current`:
// the record's own, unless it is empty and the chip's valid image carries
// one. A chip with none gets the empty text.
std::string SerialNumberToWrite(const FT_PROGRAM_DATA& data, const Image& current);

// `data` as the record programmed onto a chip holding `current` (null: its
// image could not be read), with the serial number SerialNumberToWrite gives.
driver::EeRecord RecordKeepingSerial(const FT_PROGRAM_DATA& data, const Image* current);

}  // namespace eeprom
