#pragma once
// FT_PROGRAM_DATA's fields as libftdi's EEPROM values of the dual-channel
// FT2232C/D and FT2232H.

#include "driver/ft_driver.h"

#include <ftdi.h>

namespace ftdi {

// Sets libftdi's EEPROM values and texts from `data`, keeping `eepromType`
// (0x46, 0x56 or 0x66) as the chip reported it. The chip must be one of
// dual_channel_chips.h. Returns 0 or libftdi's negative code.
int ApplyProgramData(ftdi_context* ftdi, const FT_PROGRAM_DATA& data, int eepromType);

}  // namespace ftdi
