// eeprom write-default and restore: each backs the chip's image up first
// (unless --no-backup), writes, and reads the EEPROM back to verify.

#include "board/default_ee_data.h"
#include "cli/eeprom_actions.h"
#include "cli/eeprom_reports.h"
#include "cli/eeprom_session.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/notice.h"
#include "eeprom/restore_checks.h"

#include <cstdio>

namespace cli {
namespace {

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
    std::fputs(report.c_str(), stdout);
}

// The chip's image read back after a write: `planned` field for field.
int VerifyRecord(const board::Link& link, const driver::EeRecord& planned) {
    const std::optional<eeprom::Image> back = ReadImageOrSay(link);
    if (!back) return kSomeFailed;
    const common::Result<driver::EeRecord> record = eeprom::DecodeImage(*back);
    if (!record || !eeprom::DiffRecords(*record, planned).empty()) {
        PrintError("the EEPROM of " + link.Name() +
                   " does not read back as written; restore the backup with quillane-cli eeprom restore FILE");
        return kSomeFailed;
    }
    eeprom::Notice("the default record was written to " + link.Name() + " and reads back as written");
    return kAllSucceeded;
}

}  // namespace

int WriteDefault(const EepromOptions& options, records::Format format, board::Link& link) {
    const std::optional<eeprom::Image> current = ReadImageOrSay(link);
    if (!current && options.dryRun) return kSomeFailed;
    if (!current && !options.noBackup) {
        PrintError("no backup can be made, so nothing was written (--no-backup writes without one)");
        return kSomeFailed;
    }
    const driver::EeRecord record = board::DefaultEeRecordFor(current ? &*current : nullptr);
    const common::Result<driver::EeRecord> planned =
        eeprom::RecordAsWritten(record.Data(), current ? *current : eeprom::Image{});
    if (!planned) {
        PrintError(planned.error());
        return kSomeFailed;
    }
    if (current) PrintPlannedChanges(*current, *planned, format);
    if (options.dryRun) {
        eeprom::Notice("dry run: nothing was written");
        return kAllSucceeded;
    }
    if (current && !BackUpOrSay(link, *current, options.noBackup)) return kSomeFailed;
    const FT_PROGRAM_DATA data = record.Data();
    if (FT_EE_Program(link.deviceHandle, &data) != FT_OK) {
        PrintError("the chip refused the EEPROM write; check that it is the board's 0403:6010 part and its EEPROM is "
                   "fitted");
        return kSomeFailed;
    }
    return VerifyRecord(link, *planned);
}

int RestoreImage(const EepromOptions& options, records::Format, board::Link& link) {
    const std::optional<eeprom::Image> loaded = LoadImageOrSay(options.file);
    if (!loaded) return kSomeFailed;
    const eeprom::Image& file = *loaded;
    const std::optional<eeprom::Image> current = ReadImageOrSay(link);
    if (!current) {
        PrintError("the file cannot be checked against the chip, so nothing was written");
        return kSomeFailed;
    }
    if (const common::Status fits = eeprom::CheckRestorable(file, *current); !fits) {
        PrintError(options.file + ": " + fits.error() + "; nothing was written");
        return kSomeFailed;
    }
    if (!BackUpOrSay(link, *current, options.noBackup)) return kSomeFailed;
    if (const common::Status written = eeprom::WriteChipImage(link.deviceHandle, file); !written) {
        PrintError(written.error());
        return kSomeFailed;
    }
    const std::optional<eeprom::Image> back = ReadImageOrSay(link);
    if (!back || *back != file) {
        PrintError("the EEPROM of " + link.Name() + " does not read back as " + options.file);
        return kSomeFailed;
    }
    eeprom::Notice(options.file + " was written to " + link.Name() + " and reads back byte for byte");
    return kAllSucceeded;
}

}  // namespace cli
