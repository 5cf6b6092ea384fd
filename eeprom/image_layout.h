#pragma once
// The EEPROM image of the dual-channel chips, FT2232C/D and FT2232H, byte
// for byte as libftdi builds and reads it: the record's values in the first
// bytes, the three texts as USB string descriptors after them (wrapped into
// 128 bytes on a 93C46), and FTDI's checksum in the last word; where each
// chip keeps them is in chip_kinds.h.

#include "common/result.h"
#include "eeprom/chip_kinds.h"
#include "driver/ee_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eeprom {

using Image = std::vector<std::uint8_t>;

inline constexpr std::size_t kReleaseOffset = 0x06;

// The FT2232C/D's, the board's chip.
const ChipKind& DualChannelLayout();
// The layout of the dual-channel chip with that release; null for others.
const ChipKind* LayoutOfRelease(std::uint16_t release);
// The layout the image's release names, else the FT2232C/D's.
const ChipKind& LayoutOf(const Image& image);

// 128 bytes for a 93C46, 256 for a 93C56 or 93C66; 0 for anything else.
std::size_t ImageSizeForType(int eepromType);

// The checksum the image's contents give, and the one its last word holds.
std::uint16_t ComputedChecksum(const Image& image);
std::uint16_t StoredChecksum(const Image& image);

std::uint16_t ReleaseNumber(const Image& image);
int EepromType(const Image& image);
// The EEPROM type a programming keeps: the one `current` records, else a
// 93C56, the board's (a blank part records none; a real chip probes it).
int KeptEepromType(const Image& current);

// The record an image of a dual-channel chip holds. Fails when the image is
// not 128 or 256 bytes, its checksum does not match (the chip then ignores
// it), or it is another chip's.
common::Result<driver::EeRecord> DecodeImage(const Image& image);

// The image that programs `data` into an EEPROM of `eepromType` on the chip
// `layout` describes. Fails on an unknown EEPROM type or texts longer than
// the image has room for.
common::Result<Image> EncodeImage(const FT_PROGRAM_DATA& data, int eepromType,
                                  const ChipKind& layout = DualChannelLayout());

}  // namespace eeprom
