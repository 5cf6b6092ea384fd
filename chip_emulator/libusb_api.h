#pragma once
// libusb's declarations, exported from the emulator: everything else in it
// is hidden, so the library only stands in for libusb and adds its controls.

#pragma GCC visibility push(default)
#include <libusb.h>
#pragma GCC visibility pop
