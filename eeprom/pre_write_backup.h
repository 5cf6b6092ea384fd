#pragma once
// What every EEPROM write does first: read the image the chip holds and keep
// it in the backup store, with one notice naming the file, or saying why no
// backup was made.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <functional>
#include <string>

namespace eeprom {

// The backup's file name carries the image's serial number, or what
// `fallbackName` gives (asked only then) when it has none.
common::Status BackUpImage(const Image& image, const std::function<std::string()>& fallbackName);

}  // namespace eeprom
