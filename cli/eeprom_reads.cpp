// eeprom show, save and diff: they read, and write nothing to the chip.

#include "board/default_ee_data.h"
#include "cli/eeprom_actions.h"
#include "cli/eeprom_reports.h"
#include "cli/eeprom_session.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/image_file.h"
#include "eeprom/notice.h"

#include <cstdio>

namespace cli {
namespace {

// What the device's image is compared with: the saved image in FILE, or the
// record write-default would program onto it (whose bytes are not compared).
struct Counterpart {
    driver::EeRecord record;
    // Set only for a FILE. When it is empty, DiffImage compares fields alone.
    std::optional<eeprom::Image> image;
};

common::Result<Counterpart> CounterpartOf(const EepromOptions& options, const FileImage& file,
                                          const eeprom::Image& current) {
    // The default is worked out from the device's current image, both in choosing the record and
    // in turning it into the form it would have once written, so two devices can get different
    // counterparts.
    if (!file) {
        common::Result<driver::EeRecord> record =
            eeprom::RecordAsWritten(board::DefaultEeRecordFor(&current).Data(), current);
        if (!record) return common::Failure(record.error());
        return Counterpart{std::move(*record), std::nullopt};
    }
    common::Result<driver::EeRecord> record = eeprom::DecodeImage(*file);
    // A file that loaded as an image can still fail to decode; its name in front tells this error
    // from one about the device's image.
    if (!record) return common::Failure(options.file + ": " + record.error());
    return Counterpart{std::move(*record), *file};
}

}  // namespace

// Shared by RunEeprom, which calls it with no device open, and ShowImage.
int ShowFile(const std::string& name, const eeprom::Image& image, records::Format format) {
    PrintOut(ImageReport(name, image, format));
    return kAllSucceeded;
}

int ShowImage(const EepromOptions& options, const FileImage& file, records::Format format,
              board::Link& link) {
    // Reached when the board was opened before the command was known to need only FILE.
    if (file) return ShowFile(options.file, *file, format);
    // An empty result gets no message here; the helper is relied on to have given the reason.
    const std::optional<eeprom::Image> image = ReadImageOrSay(link);
    if (!image) return kSomeFailed;
    PrintOut(ImageReport(link.Name(), *image, format));
    return kAllSucceeded;
}

// The two unnamed parameters are there to fit EepromAction: save has no input image and its output
// has no format.
int SaveImage(const EepromOptions& options, const FileImage&, records::Format, board::Link& link) {
    const std::optional<eeprom::Image> image = ReadImageOrSay(link);
    if (!image) return kSomeFailed;
    // The target was already checked before the device was read, but it can have changed since, so
    // a failure here is still reported.
    const common::Status saved = eeprom::SaveImageFile(options.file, *image, options.force);
    if (!saved) {
        PrintError(saved.error());
        return kSomeFailed;
    }
    eeprom::Notice("the " + std::to_string(image->size()) + "-byte EEPROM image of " + link.Name() + " was saved to " +
                   options.file);
    return kAllSucceeded;
}

int DiffImage(const EepromOptions& options, const FileImage& file, records::Format format, board::Link& link) {
    const std::optional<eeprom::Image> current = ReadImageOrSay(link);
    if (!current) return kSomeFailed;
    // The device's image must decode before anything is compared. With a damaged one, diff fails
    // with an error, where show still prints the bytes.
    const common::Result<driver::EeRecord> mine = eeprom::DecodeImage(*current);
    if (!mine) {
        PrintError("the device's image: " + mine.error());
        return kSomeFailed;
    }
    const common::Result<Counterpart> other = CounterpartOf(options, file, *current);
    if (!other) {
        PrintError(other.error());
        return kSomeFailed;
    }
    // The device's record comes first, so each change reads from the device's value to the
    // counterpart's, matching the names given to DiffReport.
    const std::vector<eeprom::FieldChange> changes = eeprom::DiffRecords(*mine, other->record);
    // Finds differences that no field shows, which count as a difference too.
    const std::optional<std::size_t> differentByte =
        other->image ? eeprom::FirstDifferentByte(*current, *other->image) : std::nullopt;
    PrintOut(DiffReport("device", options.file.empty() ? "default record" : options.file, changes, differentByte, format));
    // The status for a difference is the same as for a failure above; the report on standard
    // output tells them apart.
    return changes.empty() && !differentByte ? kAllSucceeded : kSomeFailed;
}

}  // namespace cli
