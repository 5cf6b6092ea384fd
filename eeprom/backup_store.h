#pragma once
// Backups of EEPROM images taken before each write: one file per backup in
// $XDG_STATE_HOME/quillane/eeprom/ (~/.local/state/quillane/eeprom/ when
// XDG_STATE_HOME is unset), those of the simulated chip in its simulated/
// folder, named after the chip and the UTC time to the millisecond. The
// folders below the state folder are the user's alone (0700), each file too
// (0600), and no backup ever replaces another. No link is ever followed
// below the state folder: a folder that is a link, or that someone else
// owns or may write, is refused.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eeprom {

// Whose backups: a real chip's, or the simulated board's, kept apart.
enum class BackupKind { RealChip, SimulatedChip };

common::Result<std::filesystem::path> BackupDirectory(BackupKind kind = BackupKind::RealChip);

// `name` is the chip's serial number, or where it sits when it has none;
// characters that do not belong in a file name become '_'. Returns the file.
common::Result<std::filesystem::path> StoreBackup(const Image& image, std::string_view name,
                                                  std::chrono::system_clock::time_point when,
                                                  BackupKind kind = BackupKind::RealChip);

// The newest backup named after one of `names`, if there is one.
std::optional<std::filesystem::path> NewestBackup(const std::vector<std::string>& names,
                                                  BackupKind kind = BackupKind::RealChip);

}  // namespace eeprom
