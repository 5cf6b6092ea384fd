#pragma once
// The FT2232D's USB descriptors: device 0403:6010 with release 0x0500, one
// configuration of two interfaces (channels A and B), each with a bulk IN
// and a bulk OUT endpoint of 64 bytes.

#include "chip_emulator/eeprom_layout.h"
#include "chip_emulator/libusb_api.h"

namespace chip_emulator {

// String descriptor indices.
inline constexpr std::uint8_t kManufacturerString = 1;
inline constexpr std::uint8_t kProductString = 2;
inline constexpr std::uint8_t kSerialString = 3;
inline constexpr int kPacketSize = 64;

libusb_device_descriptor DeviceDescriptor(const EepromIdentity& identity);

// Allocated as libusb_get_config_descriptor hands it out; freed with
// DeleteConfigDescriptor.
libusb_config_descriptor* NewConfigDescriptor(const EepromIdentity& identity);
void DeleteConfigDescriptor(libusb_config_descriptor* config);

}  // namespace chip_emulator
