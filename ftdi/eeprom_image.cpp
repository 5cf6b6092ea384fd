/*
 * Moves whole images between memory and the chip through the buffer in libftdi's context. A write
 * passes through staging (erase, read, build, replace), the write itself, the return of the
 * latency timer, and a read back that is compared byte for byte. The chip's layout, found from its
 * USB release number, says where the image keeps the EEPROM type, and that type decides the
 * image's size. CheckEepromImage belongs before WriteEepromImage, because staging erases at once.
 */
#include "ftdi/eeprom_image.h"

#include "driver/hex_text.h"
#include "ftdi/error_report.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace ftdi {
namespace {

using eeprom::ChipKind;
using eeprom::ImageSizeForType;

// The size the EEPROM type recorded in `image` gives; 0 when it records none.
std::size_t RecordedSize(const ChipKind& chip, const std::vector<std::uint8_t>& image) {
    // The bounds test comes first, so an image too short to reach the type byte counts as
    // recording no type.
    return image.size() > chip.eepromTypeOffset ? ImageSizeForType(image[chip.eepromTypeOffset]) : 0;
}

common::Error Failed(ftdi_context* ftdi, const char* step, int status) {
    return common::Failure(std::string(step) + ": " + LibftdiError(ftdi, status));
}

common::Status Compare(const std::vector<std::uint8_t>& written, const std::vector<std::uint8_t>& back) {
    // The four-iterator form stops at the shorter image. If 128 bytes were written and 256 came
    // back with the same first half, the difference is reported at byte 128, which is 0x80.
    const auto differ = std::mismatch(written.begin(), written.end(), back.begin(), back.end());
    if (differ.first == written.end() && differ.second == back.end()) return common::Success();
    return common::Failure("the EEPROM read back differs from what was written at byte " +
                           driver::HexNumber(static_cast<unsigned>(differ.first - written.begin()), 2));
}

// Marks libftdi's image as built for this chip, then puts `image` in its
// place. libftdi guesses the size of what it writes from the old contents
// (by comparing their halves), so the part is erased first: then the size
// follows the image's EEPROM type.
common::Status StageImage(ftdi_context* ftdi, const ChipKind& chip, const std::vector<std::uint8_t>& image) {
    if (const int status = ftdi_erase_eeprom(ftdi); status < 0) return Failed(ftdi, "erasing the EEPROM", status);
    // Reading again after the erase replaces the old contents in libftdi's context, from which it
    // would otherwise take the size.
    if (const int status = ftdi_read_eeprom(ftdi); status < 0) return Failed(ftdi, "reading the EEPROM", status);
    // The type must be set before the build, which sizes its image by it. The index has no bounds
    // test here, so the image must reach past the type byte.
    ftdi_set_eeprom_value(ftdi, CHIP_TYPE, image[chip.eepromTypeOffset]);
    if (const int status = ftdi_eeprom_build(ftdi); status < 0) return Failed(ftdi, "preparing the write", status);
    int size = 0;
    ftdi_get_eeprom_value(ftdi, CHIP_SIZE, &size);
    // A 128-byte image laid out as 256 bytes would go out at the wrong length, so a mismatch stops
    // here, after the erase but before the write.
    if (size != static_cast<int>(image.size())) {
        char why[160];
        std::snprintf(why, sizeof why,
                      "libftdi laid the image out for %d bytes, but the 93C%02X takes %zu; the EEPROM did not erase: "
                      "is it write-protected?",
                      size, static_cast<unsigned>(image[chip.eepromTypeOffset]), image.size());
        return common::Failure(why);
    }
    // This has to follow the build, which fills the same buffer and would overwrite the image.
    if (const int status = ftdi_set_eeprom_buf(ftdi, image.data(), static_cast<int>(image.size())); status < 0)
        return Failed(ftdi, "handing libftdi the image", status);
    return common::Success();
}

}  // namespace

const ChipKind* LaidOutChip(ftdi_context* ftdi) {
    // An unopened context has no USB device to ask.
    if (ftdi->usb_dev == nullptr) return nullptr;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(libusb_get_device(ftdi->usb_dev), &descriptor) < 0) return nullptr;
    return eeprom::LayoutOfRelease(descriptor.bcdDevice);
}

common::Result<std::vector<std::uint8_t>> ReadEepromImage(ftdi_context* ftdi) {
    if (const int status = ftdi_read_eeprom(ftdi); status < 0) return Failed(ftdi, "reading the EEPROM", status);
    // 256 bytes is the largest image libftdi holds, so the buffer takes any of them.
    std::array<unsigned char, 256> buffer{};
    if (const int status = ftdi_get_eeprom_buf(ftdi, buffer.data(), static_cast<int>(buffer.size())); status < 0)
        return Failed(ftdi, "taking the EEPROM image", status);
    std::vector<std::uint8_t> image(buffer.begin(), buffer.end());
    // With no type recorded, the whole of what libftdi read.
    const ChipKind* chip = LaidOutChip(ftdi);
    const std::size_t size = chip != nullptr ? RecordedSize(*chip, image) : 0;
    // A recorded type that takes 128 bytes cuts the 256 bytes down to 128.
    if (size != 0) image.resize(size);
    return image;
}

common::Status CheckEepromImage(ftdi_context* ftdi, const std::vector<std::uint8_t>& image) {
    const ChipKind* chip = LaidOutChip(ftdi);
    if (chip == nullptr)
        return common::Failure("this backend writes the images of the dual-channel FT2232C/D and FT2232H only");
    if (RecordedSize(*chip, image) != image.size())
        return common::Failure("the image is " + std::to_string(image.size()) +
                               " bytes, not what the EEPROM type it records takes");
    const common::Result<std::vector<std::uint8_t>> current = ReadEepromImage(ftdi);
    if (!current) return common::Failure(current.error());
    // An EEPROM that records no type has no size to compare with, so the image's own type is
    // accepted.
    if (RecordedSize(*chip, *current) != 0 && image.size() != current->size())
        return common::Failure("the image is " + std::to_string(image.size()) + " bytes, this chip's EEPROM holds " +
                               std::to_string(current->size()));
    return common::Success();
}

common::Status WriteEepromImage(ftdi_context* ftdi, const std::vector<std::uint8_t>& image) {
    const ChipKind* chip = LaidOutChip(ftdi);
    // With no layout the check fails at its first test, which supplies the error to return.
    if (chip == nullptr) return CheckEepromImage(ftdi, image);
    // Saved before staging and put back even when staging or the write fails; a failed write is
    // then reported ahead of a failed restore.
    unsigned char latency = 0;
    if (const int status = ftdi_get_latency_timer(ftdi, &latency); status < 0)
        return Failed(ftdi, "reading the latency timer", status);
    common::Status written = StageImage(ftdi, *chip, image);
    if (written) {
        if (const int status = ftdi_write_eeprom(ftdi); status < 0) written = Failed(ftdi, "writing the EEPROM", status);
    }
    // libftdi's EEPROM write leaves the latency timer at a value of its own.
    const int restored = ftdi_set_latency_timer(ftdi, latency);
    if (!written) return written;
    if (restored < 0) return Failed(ftdi, "restoring the latency timer", restored);
    // This reads the chip afresh, so the comparison sees what the EEPROM holds and not the buffer
    // just sent.
    const common::Result<std::vector<std::uint8_t>> back = ReadEepromImage(ftdi);
    if (!back) return common::Failure(back.error());
    return Compare(image, *back);
}

}  // namespace ftdi
