#pragma once
// An emulated chip's USB descriptors as it sends them on the control pipe,
// and libusb's parsed form of them. Vendor 0403 with its type's product (or
// the ids its EEPROM holds) and release, one configuration of one interface
// per channel (vendor class, subclass and protocol 0xFF), each with a bulk
// IN and a bulk OUT endpoint: 64-byte packets at full speed, 512 at high
// speed.

#include "chip_emulator/chip_types.h"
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

// Channel A: IN 0x81, OUT 0x02; channel B: IN 0x83, OUT 0x04; and so on.
// -1: `type` has no such endpoint.
int ChannelOfEndpoint(const ChipType& type, unsigned char endpoint);

using Descriptor = std::vector<std::uint8_t>;

Descriptor DeviceDescriptorBytes(const ChipType& type, const EepromIdentity& identity);
// `descriptorType` LIBUSB_DT_CONFIG, or 7 (other speed) for the configuration the
// chip would have at its other speed; 55 bytes for two channels.
Descriptor ConfigDescriptorBytes(const ChipType& type, const EepromIdentity& identity,
                                 std::uint8_t descriptorType);
// Only a high-speed part has one.
Descriptor DeviceQualifierBytes(const ChipType& type);
// Index 0: the language list; empty for an index the chip has no text for.
Descriptor StringDescriptorBytes(const EepromIdentity& identity, std::uint8_t index);

libusb_device_descriptor ParseDeviceDescriptor(const Descriptor& bytes);
// Allocated as libusb_get_config_descriptor hands it out; freed with
// DeleteConfigDescriptor.
libusb_config_descriptor* NewConfigDescriptor(const Descriptor& bytes);
void DeleteConfigDescriptor(libusb_config_descriptor* config);

}  // namespace chip_emulator
