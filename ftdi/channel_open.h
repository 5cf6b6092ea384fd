#pragma once
// Opening a channel of the device list as a careful libftdi user does: the
// channel is selected before the open, the kernel's serial driver is
// detached from that channel only (and bound again when it is closed), and
// the bit mode is reset so the mode the EEPROM configures is in force. The
// channel is found in one enumeration, reading only the chip strings its
// selector needs.

#include "driver/device_selector.h"
#include "driver/ft_driver.h"
#include "ftdi/chip_channel.h"

#include <memory>

namespace ftdi {

// The channel `selector` names, in `channel`, and its record in `opened`
// (its serial number read from the open chip when the selector did not
// need it): FT_OK, or FT_DEVICE_NOT_FOUND
// when it names none or two, FT_DEVICE_NOT_OPENED when opening it failed;
// each failure has been reported. An index past the list is not opened.
FT_STATUS OpenChannel(const driver::DeviceSelector& selector, std::unique_ptr<ChipChannel>& channel,
                      driver::DeviceInfo& opened);

}  // namespace ftdi
