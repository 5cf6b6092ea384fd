#pragma once
// What every EEPROM write does first: read the image the chip holds and keep
// it in the backup store, with one notice naming the file, or saying why no
// backup was made; and, when a write went wrong, which backup brings the
// chip back.

#include "common/result.h"
#include "driver/driver_backend.h"
#include "eeprom/image_layout.h"

#include <filesystem>
#include <optional>

namespace eeprom {

// `device` is the open chip as the driver lists it (empty: unknown). The
// backup's file name carries the image's serial number, or "usb-" and the
// device's port path when the image has none; the simulated chip's backups
// are kept apart from real chips'. Gives the backup's file.
common::Result<std::filesystem::path> BackUpImage(const Image& image, const std::optional<driver::DeviceInfo>& device);

// The newest backup of `device`'s chip, found by the serial number its USB
// device reports, or by its port path; empty when there is none.
std::optional<std::filesystem::path> NewestBackupOf(const std::optional<driver::DeviceInfo>& device);

}  // namespace eeprom
