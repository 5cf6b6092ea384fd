#include "ftdi/eeprom_programming.h"

#include "ftdi/dual_channel_chips.h"
#include "ftdi/eeprom_mapping.h"
#include "ftdi/error_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace ftdi {
namespace {

// libftdi's whole EEPROM buffer, its largest image.
using EepromBuffer = std::array<unsigned char, 256>;

// The parts a dual-channel chip takes, by the type byte its image records. The
// image fills a 93C46; on the larger parts it is libftdi's largest, 256
// bytes, and the rest of a 93C66 stays erased.
struct EepromPart {
    int type;
    int partBytes;
    int imageBytes;
};

constexpr EepromPart kParts[] = {
    {0x46, 128, 128},
    {0x56, 256, 256},
    {0x66, 512, 256},
};

const EepromPart* PartOfType(int type) {
    for (const EepromPart& part : kParts) {
        if (part.type == type) return &part;
    }
    return nullptr;
}

common::Error Failed(ftdi_context* ftdi, const char* step, int status) {
    return common::Failure(std::string(step) + ": " + LibftdiError(ftdi, status));
}

common::Status CheckRecord(ftdi_context* ftdi, const FT_PROGRAM_DATA& data) {
    if (data.Signature1 != 0x00000000 || data.Signature2 != 0xFFFFFFFF || data.Version < 1)
        return common::Failure("the record's signatures or version are not those of a dual-channel record");
    if (data.Manufacturer == nullptr || data.Description == nullptr || data.SerialNumber == nullptr)
        return common::Failure("the record lacks one of its texts");
    if (FindDualChannelChip(ftdi->type) == nullptr)
        return common::Failure("this record programs the dual-channel FT2232C/D and FT2232H only");
    return common::Success();
}

EepromBuffer CurrentBuffer(ftdi_context* ftdi) {
    EepromBuffer buffer{};
    ftdi_get_eeprom_buf(ftdi, buffer.data(), static_cast<int>(buffer.size()));
    return buffer;
}

// The type byte the EEPROM's image records, valid or not.
common::Result<int> RecordedType(ftdi_context* ftdi) {
    if (const int status = ftdi_read_eeprom(ftdi); status < 0) return Failed(ftdi, "reading the EEPROM", status);
    return static_cast<int>(CurrentBuffer(ftdi)[FindDualChannelChip(ftdi->type)->eepromTypeOffset]);
}

// The part keeps its type: the one its image records, or, when that is no
// valid type, the one libftdi's erase probes (by where a marker wraps). The
// part is erased either way, and read again: libftdi guesses the image size
// from old contents by comparing their halves, which goes wrong when they
// differ by chance; an erased part makes it size the image by the type.
common::Result<EepromPart> ErasePart(ftdi_context* ftdi, int recordedType) {
    int type = recordedType;
    if (const int status = ftdi_erase_eeprom(ftdi); status < 0) return Failed(ftdi, "erasing the EEPROM", status);
    if (PartOfType(type) == nullptr) ftdi_get_eeprom_value(ftdi, CHIP_TYPE, &type);
    const EepromPart* part = PartOfType(type);
    if (part == nullptr) return common::Failure("no EEPROM answered libftdi's probe");
    if (const int status = ftdi_read_eeprom(ftdi); status < 0) return Failed(ftdi, "reading the EEPROM", status);
    return *part;
}

common::Status LayOut(ftdi_context* ftdi, const FT_PROGRAM_DATA& data, int type) {
    if (const int status = ApplyProgramData(ftdi, data, type); status < 0)
        return Failed(ftdi, "setting the EEPROM values", status);
    if (const int status = ftdi_eeprom_build(ftdi); status < 0) return Failed(ftdi, "building the image", status);
    return common::Success();
}

// The image for `part`, built by libftdi; refused when libftdi laid it out
// for another size, which would wrap the texts over the header.
common::Result<std::vector<unsigned char>> BuildImage(ftdi_context* ftdi, const FT_PROGRAM_DATA& data,
                                                      const EepromPart& part) {
    if (common::Status laidOut = LayOut(ftdi, data, part.type); !laidOut) return common::Failure(laidOut.error());
    int size = 0;
    ftdi_get_eeprom_value(ftdi, CHIP_SIZE, &size);
    if (size != part.imageBytes) {
        char why[160];
        std::snprintf(why, sizeof why,
                      "libftdi laid the image out for %d bytes, but the 93C%02X takes %d; the EEPROM did not erase: "
                      "is it write-protected?",
                      size, part.type, part.imageBytes);
        return common::Failure(why);
    }
    const EepromBuffer built = CurrentBuffer(ftdi);
    return std::vector<unsigned char>(built.begin(), built.begin() + part.imageBytes);
}

common::Status VerifyImage(ftdi_context* ftdi, const std::vector<unsigned char>& image) {
    if (const int status = ftdi_read_eeprom(ftdi); status < 0)
        return Failed(ftdi, "reading the EEPROM back", status);
    const EepromBuffer back = CurrentBuffer(ftdi);
    const auto differ = std::mismatch(image.begin(), image.end(), back.begin());
    if (differ.first == image.end()) return common::Success();
    char where[80];
    std::snprintf(where, sizeof where, "the EEPROM read back differs from what was written at byte 0x%02X",
                  static_cast<unsigned>(differ.first - image.begin()));
    return common::Failure(where);
}

// Erases, builds and writes; the latency timer is the caller's to restore.
common::Result<std::vector<unsigned char>> WriteImage(ftdi_context* ftdi, const FT_PROGRAM_DATA& data) {
    const common::Result<int> recordedType = RecordedType(ftdi);
    if (!recordedType) return common::Failure(recordedType.error());
    // Laid out once before anything is written, so a record libftdi refuses
    // (texts too long for the image) leaves the EEPROM as it was; only after
    // a read, as libftdi's build needs the size the read guesses.
    if (common::Status laidOut = LayOut(ftdi, data, *recordedType); !laidOut) return common::Failure(laidOut.error());
    const common::Result<EepromPart> part = ErasePart(ftdi, *recordedType);
    if (!part) return common::Failure(part.error());
    common::Result<std::vector<unsigned char>> image = BuildImage(ftdi, data, *part);
    if (!image) return image;
    if (const int status = ftdi_write_eeprom(ftdi); status < 0) return Failed(ftdi, "writing the EEPROM", status);
    return image;
}

}  // namespace

common::Status ProgramEeprom(ftdi_context* ftdi, const FT_PROGRAM_DATA& data) {
    if (common::Status checked = CheckRecord(ftdi, data); !checked) return checked;
    unsigned char latency = 0;
    if (const int status = ftdi_get_latency_timer(ftdi, &latency); status < 0)
        return Failed(ftdi, "reading the latency timer", status);
    const common::Result<std::vector<unsigned char>> image = WriteImage(ftdi, data);
    // libftdi's EEPROM write leaves the latency timer at a value of its own.
    const int restored = ftdi_set_latency_timer(ftdi, latency);
    if (!image) return common::Failure(image.error());
    if (restored < 0) return Failed(ftdi, "restoring the latency timer", restored);
    return VerifyImage(ftdi, *image);
}

}  // namespace ftdi
