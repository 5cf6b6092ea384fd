#pragma once
// The factory configuration of the board's USB chip: a dual-channel part
// (0403:6010) with both channels in 245 FIFO mode.

#include "board/link.h"
#include "driver/ee_record.h"
#include "driver/ft_driver.h"
#include "eeprom/image_layout.h"

namespace board {

FT_PROGRAM_DATA DefaultEeConfig();

// What WriteDefaultEeData programs onto a chip holding `current` (null: its
// image could not be read): DefaultEeConfig, keeping the serial number the
// chip carries as the record's own is empty.
driver::EeRecord DefaultEeRecordFor(const eeprom::Image* current);

// Programs DefaultEeConfig into the chip's EEPROM; a refused write is shown to
// the operator so nobody believes the chip was programmed when it was not.
// The chip's image is backed up first, and a serial number it carries is
// kept, as the record's own is empty.
void WriteDefaultEeData(Link& link);

}  // namespace board
