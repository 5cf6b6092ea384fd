// eeprom write-default and restore: each backs the chip's image up first
// (unless --no-backup), writes, and reads the EEPROM back to verify.

#include "board/default_ee_data.h"
#include "cli/eeprom_actions.h"
#include "cli/eeprom_reports.h"
#include "cli/eeprom_session.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "driver/printable_text.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/notice.h"
#include "eeprom/pre_write_backup.h"
#include "eeprom/restore_checks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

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

// An erased EEPROM reads as all ones.
bool Blank(const eeprom::Image& image) {
    return std::all_of(image.begin(), image.end(), [](std::uint8_t byte) { return byte == 0xFF; });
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

// A damaged image (an interrupted write, say) holds no serial number to
// keep: the chip's newest backup brings it back, so say which and how.
void SayDamaged(const board::Link& link, const std::string& reason) {
    const std::optional<std::filesystem::path> backup = eeprom::NewestBackupOf(link.Device());
    const std::string restore =
        backup ? "restore its newest backup with: quillane-cli eeprom restore " + ShellWord(backup->string()) +
                     " --device=" + ShellWord(link.Name())
               : "no backup of this chip was found; restore a saved image with quillane-cli eeprom restore FILE";
    PrintError("the EEPROM of " + driver::PrintableText(link.Name()) + " holds a damaged image (" + reason +
               "), as an interrupted write leaves it: nothing was written; " + restore +
               " (--force writes the default record anyway)");
}

}  // namespace

int WriteDefault(const EepromOptions& options, const FileImage&, records::Format format,
                 board::Link& link) {
    const std::optional<eeprom::Image> current = ReadImageOrSay(link);
    if (!current && options.dryRun) return kSomeFailed;
    if (current && !options.dryRun && !options.force && !Blank(*current)) {
        if (const common::Result<driver::EeRecord> valid = eeprom::DecodeImage(*current); !valid) {
            SayDamaged(link, valid.error());
            return kSomeFailed;
        }
    }
    if (!current && !options.noBackup) {
        PrintError("no backup can be made, so nothing was written (--no-backup writes without one)");
        return kSomeFailed;
    }
    driver::EeRecord record = board::DefaultEeRecordFor(current ? &*current : nullptr);
    if (options.serial) record.serialNumber = *options.serial;
    // Encoding it checks the texts against the image's room, before any
    // backup or write.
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

int RestoreImage(const EepromOptions& options, const FileImage& loaded, records::Format,
                 board::Link& link) {
    if (!loaded) return kUsageError;  // CLI11 requires its FILE, so this is not reached
    const eeprom::Image& file = *loaded;
    const std::optional<eeprom::Image> current = ReadImageOrSay(link);
    const std::optional<driver::DeviceInfo> device = link.Device();
    if (!current || !device) {
        PrintError("the file cannot be checked against the chip, so nothing was written");
        return kSomeFailed;
    }
    if (const common::Status fits = eeprom::CheckRestorable(file, *current, device->release); !fits) {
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
