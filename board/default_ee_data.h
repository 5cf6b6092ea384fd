#pragma once
// The factory configuration of the board's USB chip: a dual-channel part
// (0403:6010) with both channels in 245 FIFO mode.

#include "board/link.h"
#include "common/hook.h"
#include "driver/ee_record.h"
#include "driver/ft_driver.h"
#include "eeprom/image_layout.h"

#include <string>

namespace board {

FT_PROGRAM_DATA DefaultEeConfig();

// What WriteDefaultEeData programs onto a chip holding `current` (null: its
// image could not be read): DefaultEeConfig, keeping the serial number the
// chip carries as the record's own is empty.
driver::EeRecord DefaultEeRecordFor(const eeprom::Image* current);

// Programs DefaultEeConfig into the chip's EEPROM; a refused write is shown to
// the operator so nobody believes the chip was programmed when it was not.
// The chip's image is backed up first, and a serial number it carries is
// kept, as the record's own is empty. When no backup can be made (or the
// image cannot be read) the operator is asked whether to write anyway; with
// nobody to ask nothing is written and the reason is shown. Returns whether
// the chip took the record.
bool WriteDefaultEeData(Link& link);
// The same with `serialNumber` in the record instead (a new board's first).
bool WriteDefaultEeDataWithSerial(Link& link, const std::string& serialNumber);

// Set (true), WriteDefaultEeData takes no backup first: quillane-cli's
// write-default-ee --no-backup, for the whole run.
extern common::Hook<bool> skipEeBackupHook;

}  // namespace board
