/*
 * Carries out EEPROM writes as a chain of steps in which the first failure ends the chain with a
 * refusal naming it. A default write takes two calls: PlanDefaultWrite works out the record from
 * an image already read, and WriteDefault backs up, programs and compares. RestoreImage does its
 * own reading and checking before the same backup, write and read back. In both, the backup comes
 * before the write, so a failed backup leaves the chip untouched.
 */
#include "eeprom/checked_writes.h"

#include "driver/printable_text.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/pre_write_backup.h"
#include "eeprom/record_diff.h"
#include "eeprom/restore_checks.h"
#include "eeprom/serial_keeping.h"

#include <algorithm>

namespace eeprom {
namespace {

WriteFailure Refusal(WriteRefusal refusal, std::string text) { return {refusal, std::move(text)}; }

// An erased EEPROM reads as all ones.
bool Blank(const Image& image) {
    // An image with no bytes counts as blank too.
    return std::all_of(image.begin(), image.end(), [](std::uint8_t byte) { return byte == 0xFF; });
}

// A damaged image (an interrupted write, say) holds no serial number to
// keep, so the default record is not written over it unasked.
std::optional<std::string> DamageOf(const Image& image) {
    if (Blank(image)) return std::nullopt;
    const common::Result<driver::EeRecord> valid = DecodeImage(image);
    if (valid) return std::nullopt;
    return valid.error();
}

// Success with no path means no backup was asked for; a backup that was asked for and failed is a
// refusal, which callers must return before writing.
WriteResult<std::optional<std::filesystem::path>> BackedUp(const TargetChip& chip, const Image& image, bool backup) {
    if (!backup) return std::optional<std::filesystem::path>();
    common::Result<std::filesystem::path> kept = BackUpImage(image, chip.device);
    if (!kept) return Refusal(WriteRefusal::BackupFailed, kept.error());
    return std::optional<std::filesystem::path>(std::move(*kept));
}

}  // namespace

std::string NotReadBackAs(const std::string& chipName, const std::string& what) {
    return "the EEPROM of " + chipName + " does not read back as " + what;
}

WriteResult<DefaultWrite> PlanDefaultWrite(const common::Result<Image>& current, const TargetChip& chip,
                                           const FT_PROGRAM_DATA& defaults, const DefaultWriteChoices& choices) {
    if (current && choices.checkDamage) {
        if (const std::optional<std::string> damage = DamageOf(*current)) {
            return Refusal(WriteRefusal::Damaged, "the EEPROM of " + driver::PrintableText(chip.name) +
                                                      " holds a damaged image (" + *damage +
                                                      "), as an interrupted write leaves it: nothing was written");
        }
    }
    // When the caller does not need the image, planning goes on without it: there is no serial
    // number to keep, and an empty image stands in below.
    if (!current && choices.needImage) return Refusal(WriteRefusal::Unreadable, current.error());
    driver::EeRecord record = RecordKeepingSerial(defaults, current ? &*current : nullptr);
    // Set after the kept serial number, so a chosen one wins.
    if (choices.serial) record.serialNumber = *choices.serial;
    // The chip lays the record out as its device's kind, whatever its EEPROM holds.
    const ChipKind* layout = chip.device ? LayoutOfRelease(chip.device->release) : nullptr;
    // Encoding and decoding the record here finds texts that do not fit before the chip is
    // touched, and gives the form the read back is compared with.
    common::Result<driver::EeRecord> planned = RecordAsWritten(record.Data(), current ? *current : Image{}, layout);
    if (!planned) return Refusal(WriteRefusal::DoesNotFit, planned.error());
    return DefaultWrite{current ? std::optional<Image>(*current) : std::nullopt, std::move(record), std::move(*planned)};
}

// The backup holds the image read at planning, so the plan must be carried out while the chip
// still holds it. A plan without an image is written with no backup, even when `backup` is true.
WriteResult<std::optional<std::filesystem::path>> WriteDefault(const TargetChip& chip, const DefaultWrite& plan,
                                                               bool backup) {
    WriteResult<std::optional<std::filesystem::path>> kept =
        plan.current ? BackedUp(chip, *plan.current, backup) : std::optional<std::filesystem::path>();
    if (!kept) return kept;
    const FT_PROGRAM_DATA data = plan.record.Data();
    if (FT_EE_Program(chip.handle, &data) != FT_OK) {
        return Refusal(WriteRefusal::Refused, "the chip refused the EEPROM write; check that it is the board's "
                                              "0403:6010 part and its EEPROM is fitted");
    }
    const common::Result<Image> back = ReadChipImage(chip.handle);
    if (!back) return Refusal(WriteRefusal::ReadBackFailed, back.error());
    const common::Result<driver::EeRecord> record = DecodeImage(*back);
    // Compared with the planned record, not the programmed one, as a layout may lack fields: an
    // FT2232H image has no high-current flag to read back. An image that does not decode counts as
    // a mismatch.
    if (!record || !DiffRecords(*record, plan.planned).empty())
        return Refusal(WriteRefusal::NotAsWritten, NotReadBackAs(chip.name, "written"));
    return kept;
}

WriteResult<std::optional<std::filesystem::path>> RestoreImage(const TargetChip& chip, const Image& file,
                                                               const std::string& fileName, bool backup) {
    // Read first, because both the check of the file and the backup need what the chip holds now.
    const common::Result<Image> current = ReadChipImage(chip.handle);
    if (!current) return Refusal(WriteRefusal::Unreadable, current.error());
    if (!chip.device)
        return Refusal(WriteRefusal::Unchecked, kRestoreUnchecked);
    // Checked before the backup, so a file that does not fit leaves no needless backup behind.
    if (const common::Status fits = CheckRestorable(file, *current, chip.device->release); !fits)
        return Refusal(WriteRefusal::NotRestorable, fileName + ": " + fits.error());
    WriteResult<std::optional<std::filesystem::path>> kept = BackedUp(chip, *current, backup);
    if (!kept) return kept;
    if (const common::Status written = WriteChipImage(chip.handle, file); !written)
        return Refusal(WriteRefusal::WriteFailed, written.error());
    const common::Result<Image> back = ReadChipImage(chip.handle);
    if (!back) return Refusal(WriteRefusal::ReadBackFailed, back.error());
    // Here the whole image must match, size included, where WriteDefault compares decoded fields.
    if (*back != file) return Refusal(WriteRefusal::NotAsWritten, NotReadBackAs(chip.name, fileName));
    return kept;
}

}  // namespace eeprom
