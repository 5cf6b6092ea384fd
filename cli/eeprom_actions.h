#pragma once
// The eeprom subcommands on the board already open, on its link; each returns quillane-cli's exit status: 0 done
// (diff: identical), 1 failed (diff: they differ). `file` is the image FILE
// holds for show, diff and restore, read before the device was opened.

#include "board/link.h"
#include "cli/eeprom_command.h"
#include "eeprom/image_layout.h"
#include "records/record_format.h"

#include <optional>
#include <string>

namespace cli {

using FileImage = std::optional<eeprom::Image>;
using EepromAction = int (*)(const EepromOptions&, const FileImage& file, records::Format,
                             board::Link& link);

int ShowImage(const EepromOptions& options, const FileImage& file, records::Format format,
              board::Link& link);
int SaveImage(const EepromOptions& options, const FileImage& file, records::Format format,
              board::Link& link);
int DiffImage(const EepromOptions& options, const FileImage& file, records::Format format,
              board::Link& link);
int WriteDefault(const EepromOptions& options, const FileImage& file, records::Format format,
                 board::Link& link);
int RestoreImage(const EepromOptions& options, const FileImage& file, records::Format format,
                 board::Link& link);

// `eeprom show FILE`, which opens no device.
int ShowFile(const std::string& name, const eeprom::Image& image, records::Format format);

}  // namespace cli
