#pragma once
// The backend for real FTDI chips attached to this machine.

#include "driver/driver_backend.h"

#include <memory>

namespace ftdi {

std::unique_ptr<driver::DriverBackend> MakeRealBackend();

}  // namespace ftdi
