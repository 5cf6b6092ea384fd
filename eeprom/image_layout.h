#pragma once
// The EEPROM image of the dual-channel FT2232C/D, byte for byte as libftdi
// builds and reads it: the record's values in the first 0x16 bytes, the three
// texts as USB string descriptors from 0x96 (wrapped into 128 bytes on a
// 93C46), and FTDI's checksum in the last word.

#include "common/result.h"
#include "driver/ee_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eeprom {

using Image = std::vector<std::uint8_t>;

inline constexpr std::size_t kReleaseOffset = 0x06;
inline constexpr std::size_t kEepromTypeOffset = 0x14;

// 128 bytes for a 93C46, 256 for a 93C56 or 93C66; 0 for anything else.
std::size_t ImageSizeForType(int eepromType);

// The checksum the image's contents give, and the one its last word holds.
std::uint16_t ComputedChecksum(const Image& image);
std::uint16_t StoredChecksum(const Image& image);

std::uint16_t ReleaseNumber(const Image& image);
int EepromType(const Image& image);

// The record an image holds. Fails when the image is not 128 or 256 bytes or
// its checksum does not match, as the chip then ignores it.
common::Result<driver::EeRecord> DecodeImage(const Image& image);

// The image that programs `data` into an EEPROM of `eepromType`. Fails on an
// unknown EEPROM type or texts longer than the image has room for.
common::Result<Image> EncodeImage(const FT_PROGRAM_DATA& data, int eepromType);

}  // namespace eeprom
