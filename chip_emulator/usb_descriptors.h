#pragma once
// The chip's USB descriptors as it sends them on the control pipe, and
// libusb's parsed form of them. Device 0403:6010 (or the ids its EEPROM
// holds), one configuration of two interfaces (channels A and B, vendor
// class, subclass and protocol 0xFF), each with a bulk IN and a bulk OUT
// endpoint: 64-byte packets at full speed, 512 at high speed.

#include "chip_emulator/chip_model.h"
#include "chip_emulator/eeprom_layout.h"
#include "chip_emulator/libusb_api.h"

#include <cstdint>
#include <vector>

namespace chip_emulator {

// String descriptor indices.
inline constexpr std::uint8_t kManufacturerString = 1;
inline constexpr std::uint8_t kProductString = 2;
inline constexpr std::uint8_t kSerialString = 3;
inline constexpr std::uint16_t kEnglishUs = 0x0409;  // the one language the chip has

// Channel A: IN 0x81, OUT 0x02; channel B: IN 0x83, OUT 0x04. -1: no such endpoint.
int ChannelOfEndpoint(unsigned char endpoint);

using Descriptor = std::vector<std::uint8_t>;

Descriptor DeviceDescriptorBytes(const ChipModel& model, const EepromIdentity& identity);
// `type` LIBUSB_DT_CONFIG, or 7 (other speed) for the configuration the
// chip would have at its other speed; wTotalLength is 55.
Descriptor ConfigDescriptorBytes(const ChipModel& model, const EepromIdentity& identity, std::uint8_t type);
// Only a high-speed part has one.
Descriptor DeviceQualifierBytes(const ChipModel& model);
// Index 0: the language list; empty for an index the chip has no text for.
Descriptor StringDescriptorBytes(const EepromIdentity& identity, std::uint8_t index);

libusb_device_descriptor ParseDeviceDescriptor(const Descriptor& bytes);
// Allocated as libusb_get_config_descriptor hands it out; freed with
// DeleteConfigDescriptor.
libusb_config_descriptor* NewConfigDescriptor(const Descriptor& bytes);
void DeleteConfigDescriptor(libusb_config_descriptor* config);

}  // namespace chip_emulator
