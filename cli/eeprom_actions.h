#pragma once
// The eeprom subcommands on the board already open (board::deviceHandle),
// which `deviceName` names; each returns quillane-cli's exit status: 0 done
// (diff: identical), 1 failed (diff: they differ). `file` is the image FILE
// holds for show, diff and restore, read before the device was opened.

#include "cli/eeprom_command.h"
#include "eeprom/image_layout.h"
#include "records/record_format.h"

#include <optional>
#include <string>

namespace cli {

using FileImage = std::optional<eeprom::Image>;
using EepromAction = int (*)(const EepromOptions&, const FileImage& file, records::Format,
                             const std::string& deviceName);

int ShowImage(const EepromOptions& options, const FileImage& file, records::Format format,
              const std::string& deviceName);
int SaveImage(const EepromOptions& options, const FileImage& file, records::Format format,
              const std::string& deviceName);
int DiffImage(const EepromOptions& options, const FileImage& file, records::Format format,
              const std::string& deviceName);
int WriteDefault(const EepromOptions& options, const FileImage& file, records::Format format,
                 const std::string& deviceName);
int RestoreImage(const EepromOptions& options, const FileImage& file, records::Format format,
                 const std::string& deviceName);

// `eeprom show FILE`, which opens no device.
int ShowFile(const std::string& name, const eeprom::Image& image, records::Format format);

}  // namespace cli
