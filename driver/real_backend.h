#pragma once
// The backend for real FTDI chips attached to this machine.

#include "driver/driver_backend.h"

#include <memory>

namespace driver {

std::unique_ptr<DriverBackend> MakeRealBackend();

}  // namespace driver
