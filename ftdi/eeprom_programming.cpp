#include "ftdi/eeprom_programming.h"

#include "ftdi/eeprom_image.h"
#include "ftdi/error_report.h"

namespace ftdi {
namespace {

common::Status CheckRecord(const FT_PROGRAM_DATA& data) {
    if (data.Signature1 != 0x00000000 || data.Signature2 != 0xFFFFFFFF || data.Version < 1)
        return common::Failure("the record's signatures or version are not those of a dual-channel record");
    return common::Success();
}

common::Result<eeprom::Image> Encoded(const FT_PROGRAM_DATA& data, int type, const eeprom::ChipKind& chip) {
    common::Result<eeprom::Image> image = eeprom::EncodeImage(data, type, chip);
    if (!image) return common::Failure("building the image: " + image.error());
    return image;
}

// A part that records no valid type is erased, and libftdi's erase probes
// its type (by where a marker wraps).
common::Result<int> ProbedType(ftdi_context* ftdi) {
    if (const int status = ftdi_erase_eeprom(ftdi); status < 0)
        return common::Failure("erasing the EEPROM: " + LibftdiError(ftdi, status));
    int type = 0;
    ftdi_get_eeprom_value(ftdi, CHIP_TYPE, &type);
    if (eeprom::ImageSizeForType(type) == 0) return common::Failure("no EEPROM answered libftdi's probe");
    return type;
}

}  // namespace

common::Status ProgramEeprom(ftdi_context* ftdi, const FT_PROGRAM_DATA& data) {
    if (common::Status checked = CheckRecord(data); !checked) return checked;
    const eeprom::ChipKind* chip = LaidOutChip(ftdi);
    if (chip == nullptr) return common::Failure("this record programs the dual-channel FT2232C/D and FT2232H only");
    const common::Result<eeprom::Image> current = ReadEepromImage(ftdi);
    if (!current) return common::Failure(current.error());
    // Encoded before anything is erased, so a record that does not fit
    // leaves the EEPROM as it was.
    common::Result<eeprom::Image> image = Encoded(data, eeprom::KeptEepromType(*current), *chip);
    if (!image) return common::Failure(image.error());
    if (eeprom::ImageSizeForType(eeprom::EepromType(*current)) == 0) {
        const common::Result<int> type = ProbedType(ftdi);
        if (!type) return common::Failure(type.error());
        image = Encoded(data, *type, *chip);
        if (!image) return common::Failure(image.error());
    }
    return WriteEepromImage(ftdi, *image);
}

}  // namespace ftdi
