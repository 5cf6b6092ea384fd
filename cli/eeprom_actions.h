#pragma once
// The eeprom subcommands, each returning quillane-cli's exit status: 0 done
// (diff: identical), 1 failed (diff: they differ), 2 usage, 3 no device.

#include "cli/device_options.h"
#include "cli/eeprom_command.h"
#include "records/record_format.h"

namespace cli {

int ShowImage(const EepromOptions& options, const DeviceOptions& device, records::Format format);
int SaveImage(const EepromOptions& options, const DeviceOptions& device, records::Format format);
int DiffImage(const EepromOptions& options, const DeviceOptions& device, records::Format format);
int WriteDefault(const EepromOptions& options, const DeviceOptions& device, records::Format format);
int RestoreImage(const EepromOptions& options, const DeviceOptions& device, records::Format format);

}  // namespace cli
