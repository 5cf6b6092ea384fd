/*
 * Turns a Record into text in one of three shapes, each with its own line end, so callers only
 * append the result. FormatRecord picks the writer by Format: TextLine pads columns for a
 * terminal, JsonLine dumps the object RecordObject builds, and CsvRow passes its fields through
 * CsvField. Message lists are joined with one separator for both text and CSV. Nothing is kept
 * between calls.
 */
#include "records/record_format.h"

#include "driver/printable_text.h"
#include "records/record_json.h"

#include <charconv>
#include <cstdio>

namespace records {
namespace {

// Separators go between the items by position, so an empty first item
// keeps its place.
std::string Joined(const std::vector<std::string>& items, std::string_view separator,
                   std::string (*each)(const std::string&)) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? std::string() : std::string(separator)) + each(items[i]);
    return joined;
}

std::string AsItIs(const std::string& text) { return text; }

// Board bytes (an ID, say) may hold control characters that would drive the
// terminal or split the line.
std::string Printable(const std::string& text) { return driver::PrintableText(text); }

// Pads to `width` characters, counting a UTF-8 sequence as one.
std::string Padded(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é" adds
    // one.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    // Longer text is kept whole and pushes the later columns right. The subtraction is reached
    // only when `width` is the larger, so it cannot wrap.
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

}  // namespace

std::string NumberText(const std::optional<double>& number) {
    if (!number) return {};
    char text[32];
    // The shortest form of a double takes at most 24 characters, so it fits the buffer and the
    // error code needs no check.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, *number);
    return std::string(text, end.ptr);
}

std::string JoinedMessages(const std::vector<std::string>& messages) {
    return Joined(messages, kMessageSeparator, AsItIs);
}

std::string TextLine(const Record& record) {
    std::string line = record.time + "  " + Padded(Printable(record.device), 12) + "  " +
                       Padded(record.operation, 16) + "  " + Padded(record.ok ? "ok" : "FAIL", 4) + "  " +
                       Padded(Milliseconds(record.ms) + " ms", 11) + "  " + Printable(record.value);
    if (record.number) line += "  = " + NumberText(record.number) + (record.unit.empty() ? "" : " " + record.unit);
    if (!record.messages.empty()) {
        // The padded milliseconds column already ends in two spaces, so more are added only after
        // a value or a number.
        line += (record.value.empty() && !record.number ? "" : "  ") + Joined(record.messages, kMessageSeparator, Printable);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

std::string JsonLine(const Record& record) {
    // An indent of -1 keeps the object on one line. Invalid UTF-8, which board bytes can hold,
    // becomes U+FFFD; the default handler would throw.
    return RecordObject(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled: say "hi" becomes "say ""hi""".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string CsvHeader(CsvColumns columns) {
    return std::string("time,device,operation,ok,value,reply,messages,ms") +
           (columns == CsvColumns::WithNumber ? ",number,unit" : "") + "\r\n";
}

std::string CsvRow(const Record& record, CsvColumns columns) {
    std::vector<std::string> fields{record.time,  record.device, record.operation, record.ok ? "true" : "false",
                                    record.value, record.reply, JoinedMessages(record.messages), Milliseconds(record.ms)};
    // Must add the same columns, in the same order, as CsvHeader does for this `columns` value, or
    // rows no longer match their header.
    if (columns == CsvColumns::WithNumber) {
        fields.push_back(NumberText(record.number));
        fields.push_back(record.unit);
    }
    return Joined(fields, ",", CsvField) + "\r\n";
}

std::string Preamble(Format format) { return format == Format::Csv ? CsvHeader() : ""; }

std::string FormatRecord(const Record& record, Format format) {
    switch (format) {
    case Format::Text: return TextLine(record);
    case Format::Json: return JsonLine(record);
    case Format::Csv: return CsvRow(record);
    }
    return {};
}

}  // namespace records
