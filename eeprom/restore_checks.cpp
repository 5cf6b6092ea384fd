/*
 * Decides whether a saved image fits a chip, going from size to checksum, chip kind and EEPROM
 * type and returning the first mismatch as a message. Later checks build on earlier ones: the
 * file's release and type are worth comparing only once its checksum holds.
 */
#include "eeprom/restore_checks.h"

#include "driver/hex_text.h"

#include <string_view>

namespace eeprom {
namespace {

using driver::HexNumber;

std::string EepromName(int type) {
    if (ImageSizeForType(type) == 0) return "unknown EEPROM (type byte " + HexNumber(static_cast<unsigned>(type), 2) + ")";
    // The type byte's hex digits are the part number's ending: 0x56 becomes "0x56", loses its
    // prefix and gives "93C56".
    return "93C" + HexNumber(static_cast<unsigned>(type), 2).substr(2);
}

bool Valid(const Image& image) {
    return (image.size() == 128 || image.size() == 256) && ComputedChecksum(image) == StoredChecksum(image);
}

}  // namespace

common::Status CheckRestorable(const Image& file, const Image& chip, std::uint16_t chipRelease) {
    if (file.size() != chip.size()) {
        return common::Failure("the file holds " + std::to_string(file.size()) + " bytes, this chip's EEPROM image " +
                               std::to_string(chip.size()) + ": it is not an image of this chip's EEPROM");
    }
    if (ComputedChecksum(file) != StoredChecksum(file)) {
        return common::Failure("the file's checksum is " + HexNumber(StoredChecksum(file), 4) + " but its contents give " +
                               HexNumber(ComputedChecksum(file), 4) + ": the file is damaged");
    }
    if (ReleaseNumber(file) != chipRelease) {
        return common::Failure("the file is an image for an " + ChipName(ReleaseNumber(file)) + " (release " +
                               HexNumber(ReleaseNumber(file), 4) + "), this chip is an " + ChipName(chipRelease) + " (" +
                               HexNumber(chipRelease, 4) + ")");
    }
    // A blank or damaged chip records no type to rely on, so the restore is allowed without that
    // comparison; otherwise such a chip could not be brought back.
    if (!Valid(chip)) return common::Success();
    if (EepromType(file) != EepromType(chip)) {
        return common::Failure("the file is for a " + EepromName(EepromType(file)) + ", this chip's EEPROM is a " +
                               EepromName(EepromType(chip)));
    }
    return common::Success();
}

}  // namespace eeprom
