#pragma once
// The EEPROM writes quillane-cli and the Python module make, each in one
// order: the chip's image read and checked, the image backed up, written,
// and read back to verify. Nothing is printed: a step that refuses gives a
// failure saying which step refused and why, and each caller presents it
// with advice in its own terms (its options, its calls).

#include "common/result.h"
#include "driver/driver_backend.h"
#include "eeprom/image_layout.h"

#include <filesystem>
#include <optional>
#include <string>

namespace eeprom {

enum class WriteRefusal {
    Unreadable,      // the chip's image could not be read: the read's text
    Damaged,         // a damaged image, said up to the advice on restoring it
    DoesNotFit,      // the record does not fit the chip's image
    Unchecked,       // no device to check a restore against
    NotRestorable,   // "FILE: " and why the file does not fit the chip
    BackupFailed,    // the backup store's text
    Refused,         // the chip refused the record
    WriteFailed,     // the image write's text
    ReadBackFailed,  // the image could not be read back: the read's text
    NotAsWritten,    // it reads back otherwise, said up to the advice
};

struct WriteFailure {
    WriteRefusal refusal;
    std::string text;
};

template <typename T>
using WriteResult = common::Result<T, WriteFailure>;

// The chip written to: its open handle, the device the driver lists it as,
// and its name in texts.
struct TargetChip {
    FT_HANDLE handle = nullptr;
    std::optional<driver::DeviceInfo> device;
    std::string name;
};

// The default record's write, planned before anything is written: what the
// chip holds now and what it will hold.
struct DefaultWrite {
    std::optional<Image> current;  // empty: it could not be read
    driver::EeRecord record;       // what is programmed
    driver::EeRecord planned;      // the record as the chip will hold it
};

struct DefaultWriteChoices {
    std::optional<std::string> serial;  // in place of the serial number the chip keeps
    bool checkDamage = true;            // refuse an image that is neither valid nor blank
    bool needImage = true;              // refuse when the chip's image could not be read
};

// `defaults` planned for `chip`, holding `current` (or the read's failure),
// keeping its serial number unless `choices` gives one. Encoding the record
// in the layout of the chip's device checks its texts against the image's
// room.
WriteResult<DefaultWrite> PlanDefaultWrite(const common::Result<Image>& current, const TargetChip& chip,
                                           const FT_PROGRAM_DATA& defaults, const DefaultWriteChoices& choices);

// The plan carried out on `chip`: its image backed up (when `backup` and it
// was read), the record programmed and read back field for field. Gives the
// backup's file.
WriteResult<std::optional<std::filesystem::path>> WriteDefault(const TargetChip& chip, const DefaultWrite& plan,
                                                               bool backup);

// `file`, the saved image in `fileName`, checked against the chip's own and
// its device, the chip's image backed up (when `backup`), `file` written
// whole and read back byte for byte. Gives the backup's file.
WriteResult<std::optional<std::filesystem::path>> RestoreImage(const TargetChip& chip, const Image& file,
                                                               const std::string& fileName, bool backup);

// "the EEPROM of NAME does not read back as WHAT".
std::string NotReadBackAs(const std::string& chipName, const std::string& what);

// A restore's Unchecked text, also what follows a read that failed.
inline constexpr const char* kRestoreUnchecked = "the file cannot be checked against the chip, so nothing was written";

}  // namespace eeprom
