#pragma once
// Writing an FT_PROGRAM_DATA record into the EEPROM of an open FT2232C/D
// without leaving the chip worse off: the EEPROM keeps its type, the latency
// timer that libftdi's write changes is put back, and the EEPROM is read back
// and compared with what was written.

#include "driver/ft_driver.h"

#include <ftdi.h>

#include <string>

namespace ftdi {

// Returns an empty text on success, else what went wrong.
std::string ProgramEeprom(ftdi_context* ftdi, const FT_PROGRAM_DATA& data);

}  // namespace ftdi
