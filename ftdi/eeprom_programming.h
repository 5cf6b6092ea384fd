#pragma once
// Writing an FT_PROGRAM_DATA record into the EEPROM of an open FT2232C/D
// without leaving the chip worse off: the EEPROM keeps its type, the image
// takes the size that type gives (93C46 128 bytes, 93C56 and 93C66 256),
// the latency timer that libftdi's write changes is put back, and the whole
// image is read back and compared with what was written.

#include "common/result.h"
#include "driver/ft_driver.h"

#include <ftdi.h>

namespace ftdi {

common::Status ProgramEeprom(ftdi_context* ftdi, const FT_PROGRAM_DATA& data);

}  // namespace ftdi
