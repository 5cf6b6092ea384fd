#include "python/board_eeprom.h"

#include "board/default_ee_data.h"
#include "driver/printable_text.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/image_file.h"
#include "eeprom/pre_write_backup.h"
#include "eeprom/restore_checks.h"
#include "python/board_failure.h"

#include <algorithm>

namespace python {
namespace {

[[noreturn]] void Fail(std::string_view operation, const std::string& text) {
    throw BoardFailure(FailureKind::Eeprom, std::string(operation), {text});
}

template <typename T>
T Checked(std::string_view operation, common::Result<T> result, const std::string& context = "") {
    if (!result) Fail(operation, context + result.error());
    return std::move(*result);
}

eeprom::Image ChipImage(const board::Link& link, std::string_view operation) {
    return Checked(operation, eeprom::ReadChipImage(link.deviceHandle));
}

// An erased EEPROM reads as all ones.
bool Blank(const eeprom::Image& image) {
    return std::all_of(image.begin(), image.end(), [](std::uint8_t byte) { return byte == 0xFF; });
}

std::optional<std::filesystem::path> BackedUp(const board::Link& link, const eeprom::Image& image, bool backup,
                                              std::string_view operation) {
    if (!backup) return std::nullopt;
    common::Result<std::filesystem::path> kept = eeprom::BackUpImage(image, link.Device());
    if (!kept) Fail(operation, kept.error() + "; nothing was written (backup=False writes without a backup)");
    return std::move(*kept);
}

// A damaged image (an interrupted write, say) holds no serial number to
// keep; the chip's newest backup brings it back.
[[noreturn]] void Damaged(const board::Link& link, const std::string& reason) {
    const std::optional<std::filesystem::path> newest = eeprom::NewestBackupOf(link.Device());
    Fail("eeprom-write-default",
         "the EEPROM of " + driver::PrintableText(link.Name()) + " holds a damaged image (" + reason +
             "), as an interrupted write leaves it: nothing was written; " +
             (newest ? "restore its newest backup, " + newest->string() + ", with board.eeprom.restore()"
                     : std::string("no backup of this chip was found; restore a saved image with board.eeprom.restore()")));
}

}  // namespace

eeprom::Image ReadEeprom(Board& board) {
    std::vector<std::string> shown;
    return board.WithLink("eeprom-read", shown, [](board::Link& link) { return ChipImage(link, "eeprom-read"); });
}

eeprom::Image LoadEepromFile(const std::filesystem::path& file) {
    return Checked("eeprom-load", eeprom::LoadImageFile(file), file.string() + ": ");
}

std::vector<eeprom::Field> EepromFields(const eeprom::Image& image) {
    return eeprom::ImageFields(Checked("eeprom-fields", eeprom::DecodeImage(image)));
}

std::vector<eeprom::FieldChange> DiffEeprom(Board& board, const std::optional<eeprom::Image>& other) {
    const eeprom::Image current = ReadEeprom(board);
    const driver::EeRecord mine = Checked("eeprom-diff", eeprom::DecodeImage(current), "the device's image: ");
    const driver::EeRecord theirs =
        other ? Checked("eeprom-diff", eeprom::DecodeImage(*other), "the other image: ")
              : Checked("eeprom-diff", eeprom::RecordAsWritten(board::DefaultEeRecordFor(&current).Data(), current));
    return eeprom::DiffRecords(mine, theirs);
}

std::optional<std::filesystem::path> WriteDefaultEeprom(Board& board, const std::optional<std::string>& serial,
                                                        bool backup) {
    constexpr std::string_view operation = "eeprom-write-default";
    std::vector<std::string> shown;
    return board.WithLink(operation, shown, [&](board::Link& link) {
        common::Result<eeprom::Image> current = eeprom::ReadChipImage(link.deviceHandle);
        if (!current && backup) Fail(operation, current.error() + "; no backup can be made, so nothing was written");
        if (current && !Blank(*current)) {
            if (const common::Result<driver::EeRecord> valid = eeprom::DecodeImage(*current); !valid) {
                Damaged(link, valid.error());
            }
        }
        driver::EeRecord record = board::DefaultEeRecordFor(current ? &*current : nullptr);
        if (serial) record.serialNumber = *serial;
        // Encoding it checks the texts against the image's room, before any
        // backup or write.
        const driver::EeRecord planned =
            Checked(operation, eeprom::RecordAsWritten(record.Data(), current ? *current : eeprom::Image{}));
        const std::optional<std::filesystem::path> kept =
            current ? BackedUp(link, *current, backup, operation) : std::nullopt;
        const FT_PROGRAM_DATA data = record.Data();
        if (FT_EE_Program(link.deviceHandle, &data) != FT_OK) {
            Fail(operation, "the chip refused the EEPROM write; check that it is the board's 0403:6010 part and its "
                            "EEPROM is fitted");
        }
        const common::Result<driver::EeRecord> back = eeprom::DecodeImage(ChipImage(link, operation));
        if (!back || !eeprom::DiffRecords(*back, planned).empty()) {
            Fail(operation, "the EEPROM of " + link.Name() + " does not read back as written; restore the backup");
        }
        return kept;
    });
}

std::optional<std::filesystem::path> RestoreEeprom(Board& board, const std::filesystem::path& file, bool backup) {
    constexpr std::string_view operation = "eeprom-restore";
    const eeprom::Image image = LoadEepromFile(file);
    std::vector<std::string> shown;
    return board.WithLink(operation, shown, [&](board::Link& link) {
        const eeprom::Image current = ChipImage(link, operation);
        const std::uint16_t release = link.Device() ? link.Device()->release : 0;
        Checked(operation, eeprom::CheckRestorable(image, current, release), file.string() + ": ");
        const std::optional<std::filesystem::path> kept = BackedUp(link, current, backup, operation);
        Checked(operation, eeprom::WriteChipImage(link.deviceHandle, image));
        if (ChipImage(link, operation) != image) {
            Fail(operation, "the EEPROM of " + link.Name() + " does not read back as " + file.string());
        }
        return kept;
    });
}

}  // namespace python
