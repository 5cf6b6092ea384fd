// eeprom write-default and restore: each backs the chip's image up first
// (unless --no-backup), writes, and reads the EEPROM back to verify, as
// eeprom/checked_writes.h does it; here what it refuses is said with
// quillane-cli's advice.

#include "board/default_ee_data.h"
#include "cli/eeprom_actions.h"
#include "cli/eeprom_reports.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "eeprom/checked_writes.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/notice.h"
#include "eeprom/pre_write_backup.h"

#include <cstdio>
#include <filesystem>

namespace cli {
namespace {

using eeprom::WriteFailure;
using eeprom::WriteRefusal;

eeprom::TargetChip ChipOf(const board::Link& link) { return {link.deviceHandle, link.Device(), link.Name()}; }

// The differences write-default will make, on standard output; when the
// chip's image cannot be decoded, a notice that every field is written.
void PrintPlannedChanges(const eeprom::Image& current, const driver::EeRecord& planned, records::Format format) {
    const common::Result<driver::EeRecord> now = eeprom::DecodeImage(current);
    if (!now) {
        eeprom::Notice("the EEPROM holds no valid image (" + now.error() + "): every field will be written");
        return;
    }
    const std::string report = DiffReport("device", "default record", eeprom::DiffRecords(*now, planned),
                                          std::nullopt, format);
    PrintOut(report);
}

// A file name as a shell takes it back.
std::string ShellWord(const std::string& text) {
    if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_./:=+,") ==
        std::string::npos)
        return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The chip's newest backup brings a damaged image back: say which and how.
std::string RestoreAdvice(const board::Link& link) {
    const std::optional<std::filesystem::path> backup = eeprom::NewestBackupOf(link.Device());
    if (!backup) return "no backup of this chip was found; restore a saved image with quillane-cli eeprom restore FILE";
    return "restore its newest backup with: quillane-cli eeprom restore " + ShellWord(backup->string()) +
           " --device=" + ShellWord(link.Name());
}

// A refusal's line with the advice every write gives; the read's own line
// is already printed for Unreadable.
void SayRefusal(const WriteFailure& failure) {
    if (failure.refusal == WriteRefusal::BackupFailed) {
        PrintError(failure.text + "; nothing was written (--no-backup writes without a backup)");
        return;
    }
    PrintError(failure.text);
}

int RefusedDefault(const board::Link& link, const WriteFailure& failure, bool dryRun) {
    if (failure.refusal == WriteRefusal::Unreadable) {
        if (!dryRun) PrintError("no backup can be made, so nothing was written (--no-backup writes without one)");
    } else if (failure.refusal == WriteRefusal::Damaged) {
        PrintError(failure.text + "; " + RestoreAdvice(link) + " (--force writes the default record anyway)");
    } else if (failure.refusal == WriteRefusal::NotAsWritten) {
        PrintError(failure.text + "; restore the backup with quillane-cli eeprom restore FILE");
    } else {
        SayRefusal(failure);
    }
    return kSomeFailed;
}

int RefusedRestore(const board::Link& link, const EepromOptions& options, const WriteFailure& failure) {
    if (failure.refusal == WriteRefusal::Unreadable) {
        PrintError(failure.text);
        PrintError(eeprom::kRestoreUnchecked);
    } else if (failure.refusal == WriteRefusal::NotRestorable) {
        PrintError(failure.text + "; nothing was written");
    } else if (failure.refusal == WriteRefusal::ReadBackFailed) {
        PrintError(failure.text);
        PrintError(eeprom::NotReadBackAs(link.Name(), options.file));
    } else {
        SayRefusal(failure);
    }
    return kSomeFailed;
}

}  // namespace

int WriteDefault(const EepromOptions& options, const FileImage&, records::Format format,
                 board::Link& link) {
    const common::Result<eeprom::Image> current = eeprom::ReadChipImage(link.deviceHandle);
    if (!current) PrintError(current.error());
    const eeprom::DefaultWriteChoices choices{options.serial, !options.dryRun && !options.force,
                                              options.dryRun || !options.noBackup};
    const eeprom::WriteResult<eeprom::DefaultWrite> plan =
        eeprom::PlanDefaultWrite(current, ChipOf(link), board::DefaultEeConfig(), choices);
    if (!plan) return RefusedDefault(link, plan.failure(), options.dryRun);
    if (plan->current) PrintPlannedChanges(*plan->current, plan->planned, format);
    if (options.dryRun) {
        eeprom::Notice("dry run: nothing was written");
        return kAllSucceeded;
    }
    const auto written = eeprom::WriteDefault(ChipOf(link), *plan, !options.noBackup);
    if (!written) return RefusedDefault(link, written.failure(), false);
    eeprom::Notice("the default record was written to " + link.Name() + " and reads back as written");
    return kAllSucceeded;
}

int RestoreImage(const EepromOptions& options, const FileImage& loaded, records::Format,
                 board::Link& link) {
    if (!loaded) return kUsageError;  // CLI11 requires its FILE, so this is not reached
    const auto restored = eeprom::RestoreImage(ChipOf(link), *loaded, options.file, !options.noBackup);
    if (!restored) return RefusedRestore(link, options, restored.failure());
    eeprom::Notice(options.file + " was written to " + link.Name() + " and reads back byte for byte");
    return kAllSucceeded;
}

}  // namespace cli
