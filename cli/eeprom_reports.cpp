/*
 * Formats an EEPROM image, or the differences between two, as text, JSON or CSV. ImageReport and
 * DiffReport choose by format, with text for whatever is neither JSON nor CSV, and return the
 * whole report as a string for the caller to print. The three image formats decode the record
 * themselves, and an image that does not decode is still reported, with its bytes but no fields.
 * No state is kept between calls.
 */
#include "cli/eeprom_reports.h"

#include "eeprom/chip_kinds.h"
#include "eeprom/record_fields.h"
#include "eeprom/restore_checks.h"
#include "driver/hex_text.h"
#include "driver/printable_text.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kDumpRow = 16;

// Writes one line per object. Bytes that are not valid UTF-8, which a chip's texts or a file name
// may hold, are replaced; nlohmann's default would throw on them.
std::string Dumped(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

std::string HexDump(const eeprom::Image& image) {
    std::string dump;
    for (std::size_t row = 0; row < image.size(); row += kDumpRow) {
        // Large enough for the offset at its widest, 16 hex digits of a 64-bit size_t with the
        // space and the ending zero, and reused for each byte.
        char line[24];
        std::snprintf(line, sizeof line, "%04zX ", row);
        dump += line;
        std::string characters;
        // The second bound ends a last row that is shorter than 16 bytes.
        for (std::size_t at = row; at < row + kDumpRow && at < image.size(); ++at) {
            std::snprintf(line, sizeof line, " %02X", image[at]);
            dump += line;
            // Printable ASCII stands for itself and everything else is a dot, so control bytes
            // from the chip never reach the terminal.
            characters.push_back(image[at] >= 0x20 && image[at] < 0x7F ? static_cast<char>(image[at]) : '.');
        }
        dump += "  " + characters + "\n";
    }
    return dump;
}

// JSON has no hex numbers, so a field marked `hex` becomes a string and other numbers stay
// numbers. The text case must come first, as std::get throws on a value that is not unsigned.
Json FieldValue(const eeprom::Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value)) return *text;
    if (field.hex) return eeprom::FieldText(field);
    return std::get<unsigned>(field.value);
}

// Texts quoted for people, bare in CSV cells.
std::string FieldCell(const eeprom::Field& field, bool quoted = true) {
    const auto* text = std::get_if<std::string>(&field.value);
    // Numbers look the same in both forms; `quoted` affects texts alone.
    if (text == nullptr) return eeprom::FieldText(field);
    return quoted ? '"' + driver::PrintableText(*text) + '"' : driver::PrintableText(*text);
}

std::string EepromTypeText(const eeprom::Image& image) {
    return driver::HexNumber(static_cast<unsigned>(eeprom::EepromType(image) & 0xFF), 2);
}

std::string Summary(const eeprom::Image& image) {
    // Computed afresh from the bytes and compared with the stored one. A mismatch is only reported
    // and does not stop the report.
    const bool valid = eeprom::ComputedChecksum(image) == eeprom::StoredChecksum(image);
    return std::to_string(image.size()) + " bytes, " + eeprom::ChipName(eeprom::ReleaseNumber(image)) +
           " image, EEPROM type " + EepromTypeText(image) + ", checksum " + (valid ? "valid" : "NOT valid");
}

std::string TextImage(const std::string& source, const eeprom::Image& image) {
    std::string text = "EEPROM image of " + driver::PrintableText(source) + ": " + Summary(image) + "\n";
    const common::Result<driver::EeRecord> record = eeprom::DecodeImage(image);
    // The reason takes the place of the fields, and the hex dump still follows, so a damaged image
    // can be examined.
    if (!record) text += "no fields: " + record.error() + "\n";
    if (record) {
        for (const eeprom::Field& field : eeprom::ImageFields(*record)) {
            char name[24];
            // Pads names to 18 characters so the values line up; a name longer than 23 would be
            // cut to fit the buffer.
            std::snprintf(name, sizeof name, "%-18s", field.name);
            text += std::string(name) + " " + FieldCell(field) + "\n";
        }
    }
    return text + "\n" + HexDump(image);
}

std::string JsonImage(const std::string& source, const eeprom::Image& image) {
    Json object{{"source", source}, {"size", image.size()}};
    object["chip"] = eeprom::ChipName(eeprom::ReleaseNumber(image));
    object["eepromType"] = EepromTypeText(image);
    object["checksumValid"] = eeprom::ComputedChecksum(image) == eeprom::StoredChecksum(image);
    const common::Result<driver::EeRecord> record = eeprom::DecodeImage(image);
    Json fields = Json::object();
    if (record) {
        for (const eeprom::Field& field : eeprom::ImageFields(*record)) fields[field.name] = FieldValue(field);
    }
    // Null says that the image did not decode, which an empty object would leave unclear. Both
    // branches must be Json for the conditional to compile.
    object["fields"] = record ? fields : Json(nullptr);
    object["image"] = driver::HexText(image.data(), image.size());
    return Dumped(object);
}

// Has no column for the source, the chip or the checksum. An image that does not decode gives the
// header and the `image` row alone.
std::string CsvImage(const eeprom::Image& image) {
    std::string text = "field,value\r\n";
    const common::Result<driver::EeRecord> record = eeprom::DecodeImage(image);
    if (record) {
        for (const eeprom::Field& field : eeprom::ImageFields(*record))
            text += std::string(field.name) + "," + records::CsvField(FieldCell(field, false)) + "\r\n";
    }
    return text + "image," + driver::HexText(image.data(), image.size()) + "\r\n";
}

// Needs a value, as it is dereferenced unchecked; DiffReport calls it only under `bytesOnly`.
std::string ByteLine(std::optional<std::size_t> differentByte) {
    return "the images' bytes differ from offset " + driver::HexNumber(static_cast<unsigned>(*differentByte), 2);
}

}  // namespace

std::string ImageReport(const std::string& source, const eeprom::Image& image, records::Format format) {
    if (format == records::Format::Json) return JsonImage(source, image);
    if (format == records::Format::Csv) return CsvImage(image);
    return TextImage(source, image);
}

std::string DiffReport(const std::string& from, const std::string& to, const std::vector<eeprom::FieldChange>& changes,
                       std::optional<std::size_t> differentByte, records::Format format) {
    // Bytes matter only where no field tells the difference.
    const bool bytesOnly = changes.empty() && differentByte.has_value();
    if (format == records::Format::Json) {
        Json differences = Json::array();
        for (const eeprom::FieldChange& change : changes)
            differences.push_back({{"field", change.from.name}, {"from", FieldValue(change.from)}, {"to", FieldValue(change.to)}});
        // `identical` follows the same rule as DiffImage's exit status, so it can be false with an
        // empty `differences`; `firstDifferentByte` then gives the reason.
        Json object{{"from", from}, {"to", to}, {"identical", changes.empty() && !differentByte}};
        object["differences"] = differences;
        if (bytesOnly) object["firstDifferentByte"] = *differentByte;
        return Dumped(object);
    }
    if (format == records::Format::Csv) {
        // The header names the two sides, so they are escaped as cells too: a file name may hold a
        // comma. Rows are for fields only, and a difference in bytes alone leaves just this
        // header.
        std::string text = "field," + records::CsvField(from) + "," + records::CsvField(to) + "\r\n";
        for (const eeprom::FieldChange& change : changes) {
            text += std::string(change.from.name) + "," + records::CsvField(FieldCell(change.from, false)) + "," +
                    records::CsvField(FieldCell(change.to, false)) + "\r\n";
        }
        return text;
    }
    std::string text;
    for (const eeprom::FieldChange& change : changes)
        text += std::string(change.from.name) + ": " + FieldCell(change.from) + " -> " + FieldCell(change.to) + "\n";
    if (bytesOnly) text += ByteLine(differentByte) + "\n";
    // Must come after the byte line is added: the text is then empty only when neither fields nor
    // bytes differ.
    if (text.empty()) text = "no differences between " + driver::PrintableText(from) + " and " + driver::PrintableText(to) + "\n";
    return text;
}

}  // namespace cli
