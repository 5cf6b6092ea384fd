#pragma once
// What every eeprom subcommand does around its own work: check the device
// options, open the board, read the chip's image.

#include "board/link.h"
#include "cli/device_options.h"
#include "eeprom/image_layout.h"

#include <functional>
#include <optional>
#include <string>

namespace cli {

// Runs `work` with the device's name once the board is open; a bad option
// is kUsageError and a device that does not open kNoDevice, each with its line.
int WithOpenBoard(const front_end::DeviceOptions& device, const std::function<int(board::Link& link)>& work);

// The open chip's image, or nothing once its error line is printed.
std::optional<eeprom::Image> ReadImageOrSay(const board::Link& link);

}  // namespace cli
