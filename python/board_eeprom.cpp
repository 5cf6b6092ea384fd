/*
 * Reads, decodes, compares and writes a chip's EEPROM image through a Board. Work on the chip runs
 * inside Board::WithLink and so holds the board's mutex; loading a file and decoding an image need
 * no board. Errors arrive as result values: Checked unwraps those of reads and decodes, Refused
 * adds advice to those of writes, and both end in Fail, which throws with a single message.
 */
#include "python/board_eeprom.h"

#include "board/default_ee_data.h"
#include "eeprom/checked_writes.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/image_file.h"
#include "eeprom/pre_write_backup.h"
#include "python/board_failure.h"

namespace python {
namespace {

[[noreturn]] void Fail(std::string_view operation, const std::string& text) {
    throw BoardFailure(FailureKind::Eeprom, std::string(operation), {text});
}

// `context` goes in front of an error and is unused on success: with "a.bin: " the message is that
// prefix followed by the error's own text.
template <typename T>
T Checked(std::string_view operation, common::Result<T> result, const std::string& context = "") {
    if (!result) Fail(operation, context + result.error());
    return std::move(*result);
}

eeprom::Image ChipImage(const board::Link& link, std::string_view operation) {
    return Checked(operation, eeprom::ReadChipImage(link.deviceHandle));
}

eeprom::TargetChip ChipOf(const board::Link& link) { return {link.deviceHandle, link.Device(), link.Name()}; }

// A refusal with the advice a write gives in Python's terms.
[[noreturn]] void Refused(const board::Link& link, std::string_view operation, const eeprom::WriteFailure& failure) {
    using eeprom::WriteRefusal;
    // Cases that break end in the plain text at the bottom. The others leave through Fail, which
    // never returns, so they need no break.
    switch (failure.refusal) {
    case WriteRefusal::Unreadable:
        // Only the default write gets this advice; any other operation refused for this reason
        // gets the failure's text alone.
        if (operation == "eeprom-write-default")
            Fail(operation, failure.text + "; no backup can be made, so nothing was written");
        break;
    case WriteRefusal::Damaged: {
        // The chip's newest backup brings a damaged image back.
        const std::optional<std::filesystem::path> newest = eeprom::NewestBackupOf(link.Device());
        Fail(operation, failure.text + "; " +
                            (newest ? "restore its newest backup, " + newest->string() + ", with board.eeprom.restore()"
                                    : std::string("no backup of this chip was found; restore a saved image with "
                                                  "board.eeprom.restore()")));
    }
    case WriteRefusal::BackupFailed:
        Fail(operation, failure.text + "; nothing was written (backup=False writes without a backup)");
    case WriteRefusal::NotAsWritten:
        if (operation == "eeprom-write-default") Fail(operation, failure.text + "; restore the backup");
        break;
    default:
        break;
    }
    Fail(operation, failure.text);
}

}  // namespace

// Checked throws from inside the work, and unwinding then releases the lock and resets the link's
// receiver.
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
    // The mutex is held for this read only; the decoding and comparing below use the copy. A
    // failed read is reported as "eeprom-read", not "eeprom-diff".
    const eeprom::Image current = ReadEeprom(board);
    const driver::EeRecord mine = Checked("eeprom-diff", eeprom::DecodeImage(current), "the device's image: ");
    // Without `other`, the default record first goes through RecordAsWritten with the chip's
    // current image, and that result is compared, not the bare default. The temporary from
    // DefaultEeRecordFor lives until the whole expression ends, so what Data gives can be used
    // throughout the call.
    const driver::EeRecord theirs =
        other ? Checked("eeprom-diff", eeprom::DecodeImage(*other), "the other image: ")
              : Checked("eeprom-diff", eeprom::RecordAsWritten(board::DefaultEeRecordFor(&current).Data(), current));
    return eeprom::DiffRecords(mine, theirs);
}

std::optional<std::filesystem::path> WriteDefaultEeprom(Board& board, const std::optional<std::string>& serial,
                                                        bool backup) {
    constexpr std::string_view operation = "eeprom-write-default";
    std::vector<std::string> shown;
    // Reading, planning and writing share one WithLink call, so no other call on this Board can
    // change the chip between the read the plan rests on and the write.
    return board.WithLink(operation, shown, [&](board::Link& link) {
        // The read's result is handed over without Checked, so a failed read can come back as a
        // refusal and get the advice Refused adds.
        const eeprom::WriteResult<eeprom::DefaultWrite> plan =
            eeprom::PlanDefaultWrite(eeprom::ReadChipImage(link.deviceHandle), ChipOf(link), board::DefaultEeConfig(),
                                     {serial, true, backup});
        // Refused never returns, so the plan holds a value from here on.
        if (!plan) Refused(link, operation, plan.failure());
        const auto written = eeprom::WriteDefault(ChipOf(link), *plan, backup);
        if (!written) Refused(link, operation, written.failure());
        return *written;
    });
}

std::optional<std::filesystem::path> RestoreEeprom(Board& board, const std::filesystem::path& file, bool backup) {
    constexpr std::string_view operation = "eeprom-restore";
    // Loaded before the lock is taken: a bad file fails as "eeprom-load" and the chip is not
    // touched.
    const eeprom::Image image = LoadEepromFile(file);
    std::vector<std::string> shown;
    return board.WithLink(operation, shown, [&](board::Link& link) {
        const auto restored = eeprom::RestoreImage(ChipOf(link), image, file.string(), backup);
        if (!restored) Refused(link, operation, restored.failure());
        return *restored;
    });
}

}  // namespace python
