#pragma once
// Programming an FT_PROGRAM_DATA record into the EEPROM of an open FT2232C/D
// or FT2232H: the EEPROM keeps its type (probed when the part records none),
// the record is encoded by eeprom/ for that type and the chip's layout, and
// the image goes out through the verified image write.

#include "common/result.h"
#include "driver/ft_driver.h"

#include <ftdi.h>

namespace ftdi {

common::Status ProgramEeprom(ftdi_context* ftdi, const FT_PROGRAM_DATA& data);

}  // namespace ftdi
