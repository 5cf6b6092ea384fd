#pragma once
// What every EEPROM write does first: read the image the chip holds and keep
// it in the backup store, with one notice naming the file, or saying why no
// backup was made.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <string_view>

namespace eeprom {

// The backup's file name carries the image's serial number, or
// `fallbackName` when it has none.
common::Status BackUpImage(const Image& image, std::string_view fallbackName);

}  // namespace eeprom
