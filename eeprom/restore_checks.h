#pragma once
// Whether a saved image may be written back onto a chip: it must be as long
// as the chip's own image, its checksum must match, and it must come from
// the same kind of chip with the same EEPROM. A refusal names the mismatch.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <string>

namespace eeprom {

// `chip` is the image the chip holds now, `chipRelease` the release number
// its USB device reports, which tells the kind of chip whatever the EEPROM
// holds; the EEPROM types are compared only when `chip` is valid itself.
common::Status CheckRestorable(const Image& file, const Image& chip, std::uint16_t chipRelease);

}  // namespace eeprom
