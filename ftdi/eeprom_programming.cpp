#include "ftdi/eeprom_programming.h"

#include "ftdi/eeprom_mapping.h"
#include "ftdi/error_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace ftdi {
namespace {

// libftdi's whole EEPROM buffer; an image uses the first 128 or 256 bytes.
using EepromBuffer = std::array<unsigned char, 256>;

// Where the FT2232C/D image records its EEPROM type.
constexpr std::size_t kEepromTypeOffset = 0x14;

bool IsEepromType(int type) { return type == 0x46 || type == 0x56 || type == 0x66; }

std::string Failed(ftdi_context* ftdi, const char* step, int status) {
    return std::string(step) + ": " + LibftdiError(ftdi, status);
}

std::string CheckRecord(ftdi_context* ftdi, const FT_PROGRAM_DATA& data) {
    if (data.Signature1 != 0x00000000 || data.Signature2 != 0xFFFFFFFF || data.Version < 1)
        return "the record's signatures or version are not those of a dual-channel record";
    if (data.Manufacturer == nullptr || data.Description == nullptr || data.SerialNumber == nullptr)
        return "the record lacks one of its texts";
    if (ftdi->type != TYPE_2232C) return "this record programs the dual-channel FT2232C/D only";
    return {};
}

EepromBuffer CurrentBuffer(ftdi_context* ftdi) {
    EepromBuffer buffer{};
    ftdi_get_eeprom_buf(ftdi, buffer.data(), static_cast<int>(buffer.size()));
    return buffer;
}

// The image carries the EEPROM type; a fresh libftdi structure would write 0
// there. Take it from the chip's image, or, when the EEPROM is blank or holds
// no valid type, let libftdi's erase probe it (by where a marker wraps).
std::string KeepEepromType(ftdi_context* ftdi, int& type) {
    if (const int status = ftdi_read_eeprom(ftdi); status < 0) return Failed(ftdi, "reading the EEPROM", status);
    type = CurrentBuffer(ftdi)[kEepromTypeOffset];
    if (IsEepromType(type)) return {};
    if (const int status = ftdi_erase_eeprom(ftdi); status < 0) return Failed(ftdi, "probing the EEPROM", status);
    ftdi_get_eeprom_value(ftdi, CHIP_TYPE, &type);
    if (IsEepromType(type)) return {};
    return "no EEPROM answered libftdi's probe";
}

std::string BuildImage(ftdi_context* ftdi, const FT_PROGRAM_DATA& data, std::vector<unsigned char>& image) {
    int type = 0;
    if (std::string fault = KeepEepromType(ftdi, type); !fault.empty()) return fault;
    if (const int status = ApplyProgramData(ftdi, data, type); status < 0)
        return Failed(ftdi, "setting the EEPROM values", status);
    if (const int status = ftdi_eeprom_build(ftdi); status < 0) return Failed(ftdi, "building the image", status);
    int size = 0;
    ftdi_get_eeprom_value(ftdi, CHIP_SIZE, &size);
    const EepromBuffer built = CurrentBuffer(ftdi);
    image.assign(built.begin(), built.begin() + std::clamp<int>(size, 0, static_cast<int>(built.size())));
    return {};
}

std::string VerifyImage(ftdi_context* ftdi, const std::vector<unsigned char>& image) {
    if (const int status = ftdi_read_eeprom(ftdi); status < 0) return Failed(ftdi, "reading the EEPROM back", status);
    const EepromBuffer back = CurrentBuffer(ftdi);
    const auto differ = std::mismatch(image.begin(), image.end(), back.begin());
    if (differ.first == image.end()) return {};
    char where[80];
    std::snprintf(where, sizeof where, "the EEPROM read back differs from what was written at byte 0x%02X",
                  static_cast<unsigned>(differ.first - image.begin()));
    return where;
}

}  // namespace

std::string ProgramEeprom(ftdi_context* ftdi, const FT_PROGRAM_DATA& data) {
    if (std::string fault = CheckRecord(ftdi, data); !fault.empty()) return fault;
    unsigned char latency = 0;
    if (const int status = ftdi_get_latency_timer(ftdi, &latency); status < 0)
        return Failed(ftdi, "reading the latency timer", status);
    std::vector<unsigned char> image;
    std::string fault = BuildImage(ftdi, data, image);
    if (fault.empty()) {
        if (const int status = ftdi_write_eeprom(ftdi); status < 0) fault = Failed(ftdi, "writing the EEPROM", status);
    }
    // libftdi's EEPROM write leaves the latency timer at a value of its own.
    const int restored = ftdi_set_latency_timer(ftdi, latency);
    if (!fault.empty()) return fault;
    if (restored < 0) return Failed(ftdi, "restoring the latency timer", restored);
    return VerifyImage(ftdi, image);
}

}  // namespace ftdi
