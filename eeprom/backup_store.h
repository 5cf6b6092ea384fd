#pragma once
// Backups of EEPROM images taken before each write: one file per backup in
// $XDG_STATE_HOME/quillane/eeprom/ (~/.local/state/quillane/eeprom/ when
// XDG_STATE_HOME is unset), named after the chip and the UTC time. The
// folder is the user's alone (0700), each file too (0600), and no backup
// ever replaces another.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <chrono>
#include <filesystem>
#include <string_view>

namespace eeprom {

common::Result<std::filesystem::path> BackupDirectory();

// `name` is the chip's serial number, or where it sits when it has none;
// characters that do not belong in a file name become '_'. Returns the file.
common::Result<std::filesystem::path> StoreBackup(const Image& image, std::string_view name,
                                                  std::chrono::system_clock::time_point when);

}  // namespace eeprom
