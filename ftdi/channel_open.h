#pragma once
// Opening device `index` of the device list as a careful libftdi user does:
// the channel is selected before the open, the kernel's serial driver is
// detached from that channel only (and bound again when it is closed), and
// the bit mode is reset so the mode the EEPROM configures is in force.

#include "ftdi/chip_channel.h"

#include <memory>

namespace ftdi {

// Null on any failure, which has been reported.
std::unique_ptr<ChipChannel> OpenChannel(int index);

}  // namespace ftdi
