#pragma once
// The eeprom subcommands on the board already open (board::deviceHandle),
// which `deviceName` names; each returns quillane-cli's exit status: 0 done
// (diff: identical), 1 failed (diff: they differ).

#include "cli/eeprom_command.h"
#include "records/record_format.h"

#include <string>

namespace cli {

using EepromAction = int (*)(const EepromOptions&, records::Format, const std::string& deviceName);

int ShowImage(const EepromOptions& options, records::Format format, const std::string& deviceName);
int SaveImage(const EepromOptions& options, records::Format format, const std::string& deviceName);
int DiffImage(const EepromOptions& options, records::Format format, const std::string& deviceName);
int WriteDefault(const EepromOptions& options, records::Format format, const std::string& deviceName);
int RestoreImage(const EepromOptions& options, records::Format format, const std::string& deviceName);

// `eeprom show FILE`, which opens no device.
int ShowFile(const std::string& file, records::Format format);

}  // namespace cli
