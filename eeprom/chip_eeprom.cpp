/*
 * Turns the driver's EEPROM calls into Results whose texts say what state the chip is left in, and
 * works out in memory what a record will look like once written.
 */
#include "eeprom/chip_eeprom.h"

#include <array>

namespace eeprom {

common::Result<Image> ReadChipImage(FT_HANDLE handle) {
    std::array<std::uint8_t, FT_EE_MAX_IMAGE_SIZE> buffer{};
    DWORD size = 0;
    const FT_STATUS status = FT_EE_ReadImage(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    if (status != FT_OK) {
        return common::Failure("the EEPROM could not be read (driver status " + std::to_string(status) +
                               "); check that the board is plugged in and no other program holds it");
    }
    // The buffer has room for the largest image, but just the bytes the driver reports are
    // returned: a size of 128 gives 128 bytes, not the zeros after them.
    return Image(buffer.begin(), buffer.begin() + size);
}

common::Status WriteChipImage(FT_HANDLE handle, const Image& image) {
    const FT_STATUS status = FT_EE_WriteImage(handle, image.data(), static_cast<DWORD>(image.size()));
    if (status == FT_OK) return common::Success();
    // This one status means writing had begun, so the EEPROM may have changed; the two texts must
    // stay apart.
    if (status != FT_EEPROM_WRITE_FAILED) {
        return common::Failure("the chip refused the image before writing (driver status " + std::to_string(status) +
                               "): nothing was written, the EEPROM holds what it held");
    }
    return common::Failure("the EEPROM write failed or did not read back as written (driver status " +
                           std::to_string(status) + "); the chip may now hold part of the image: restore again");
}

common::Result<driver::EeRecord> RecordAsWritten(const FT_PROGRAM_DATA& data, const Image& current,
                                                 const ChipKind* layout) {
    // The round trip drops what the layout has no place for, so the result can differ from `data`.
    const common::Result<Image> image =
        EncodeImage(data, KeptEepromType(current), layout != nullptr ? *layout : LayoutOf(current));
    if (!image) return common::Failure(image.error());
    return DecodeImage(*image);
}

}  // namespace eeprom
