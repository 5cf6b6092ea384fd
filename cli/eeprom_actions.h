#pragma once
// The eeprom subcommands on the board already open, on its link; each returns quillane-cli's exit status: 0 done
// (diff: identical), 1 failed (diff: they differ).

#include "board/link.h"
#include "cli/eeprom_command.h"
#include "records/record_format.h"

#include <string>

namespace cli {

using EepromAction = int (*)(const EepromOptions&, records::Format, board::Link& link);

int ShowImage(const EepromOptions& options, records::Format format, board::Link& link);
int SaveImage(const EepromOptions& options, records::Format format, board::Link& link);
int DiffImage(const EepromOptions& options, records::Format format, board::Link& link);
int WriteDefault(const EepromOptions& options, records::Format format, board::Link& link);
int RestoreImage(const EepromOptions& options, records::Format format, board::Link& link);

// `eeprom show FILE`, which opens no device.
int ShowFile(const std::string& file, records::Format format);

}  // namespace cli
