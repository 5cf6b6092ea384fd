#pragma once
// Whether a saved image may be written back onto a chip: it must be as long
// as the chip's own image, its checksum must match, and it must come from
// the same kind of chip with the same EEPROM. A refusal names the mismatch.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <string>

namespace eeprom {

// `chip` is the image the chip holds now; when it is not valid itself (blank
// or damaged) only the size is compared.
common::Status CheckRestorable(const Image& file, const Image& chip);

// "FT2232C/D" for release 0x0500, and so on; "unknown" otherwise.
std::string ChipName(std::uint16_t releaseNumber);

}  // namespace eeprom
