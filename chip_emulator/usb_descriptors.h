#pragma once
// An emulated chip's USB descriptors: vendor 0403 with its type's product
// and release, one configuration of one interface per channel, each with a
// bulk IN and a bulk OUT endpoint of 64 bytes.

#include "chip_emulator/chip_types.h"
#include "chip_emulator/eeprom_layout.h"
#include "chip_emulator/libusb_api.h"

namespace chip_emulator {

// String descriptor indices.
inline constexpr std::uint8_t kManufacturerString = 1;
inline constexpr std::uint8_t kProductString = 2;
inline constexpr std::uint8_t kSerialString = 3;
inline constexpr int kPacketSize = 64;

libusb_device_descriptor DeviceDescriptor(const ChipType& type, const EepromIdentity& identity);

// Allocated as libusb_get_config_descriptor hands it out; freed with
// DeleteConfigDescriptor.
libusb_config_descriptor* NewConfigDescriptor(const ChipType& type, const EepromIdentity& identity);
void DeleteConfigDescriptor(libusb_config_descriptor* config);

}  // namespace chip_emulator
