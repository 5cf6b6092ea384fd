#pragma once
// `quillane-cli eeprom show|save|diff|write-default|restore`: the chip's
// EEPROM read, saved, compared, programmed with the default record and
// restored from a saved image, every write after a backup and verified.

#include "cli/device_options.h"
#include "records/record_format.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

struct EepromOptions {
    std::string action;  // the subcommand given
    std::string file;
    bool force = false;  // save: replace FILE; write-default: over a damaged image
    bool dryRun = false;
    bool noBackup = false;
    std::optional<std::string> serial;  // write-default: the serial number to write instead of the chip's
};

// Adds `eeprom` and its subcommands to `app`; the device and format options
// of `app` may be given after them too. Returns `eeprom`, so the caller can
// tell it was given.
CLI::App* AddEepromCommand(CLI::App& app, EepromOptions& options);

// The exit status: also 2 for a bad device option, a FILE that is no image
// (or, for save, no place to write one) or a --serial that is no serial
// number, checked before the device opens; 3 when the device does not open.
int RunEeprom(const EepromOptions& options, const front_end::DeviceOptions& device, records::Format format);

// The subcommand on the board already open, on its link.
int RunEepromOnOpenBoard(const EepromOptions& options, records::Format format, board::Link& link);

}  // namespace cli
