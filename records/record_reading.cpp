/*
 * Reads CSV log text back into Records. ReadCsvRecords loads a whole file and hands it to
 * ParseCsvRecords, which picks the column set from the header, then takes each row through NextRow
 * for its fields and RecordOf for their conversion. A single offset runs through the text, and
 * NextRow alone advances it. The first row that does not convert fails the whole parse, so no
 * partial list comes back. ParseIsoTime stands apart and turns a record's time text into a clock
 * value.
 */
#include "records/record_reading.h"

#include "records/record_format.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace records {
namespace {

// The columns from time to ms; number and unit follow them at indexes 8 and 9.
constexpr std::size_t kColumnsWithoutNumber = 8;

// One RFC 4180 row from `text` at `at`, which moves past its line end; empty
// when a quoted field never ends.
std::optional<std::vector<std::string>> NextRow(std::string_view text, std::size_t& at) {
    // Starting with one field makes a blank line one empty field, which RecordOf then refuses by
    // its count.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            // Inside quotes, commas and line ends are data. A doubled quote gives one quote, so
            // "a""b" reads as a"b; a single one ends the quoted part.
            if (c != '"') fields.back() += c;
            else if (at + 1 < text.size() && text[at + 1] == '"') fields.back() += text[++at];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            // The break skips the loop's own step, so the newline is passed here; otherwise the
            // next call would stop on it and give an empty row.
            ++at;
            break;
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so rows may end in CRLF or in LF alone.
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

// Undoes JoinedMessages: "a | b" gives "a" and "b". Empty text gives no messages rather than one
// empty message, which matters because a record without messages is written as an empty field.
std::vector<std::string> Split(const std::string& joined) {
    std::vector<std::string> parts;
    if (joined.empty()) return parts;
    std::size_t from = 0;
    for (std::size_t found; (found = joined.find(kMessageSeparator, from)) != std::string::npos;
         from = found + kMessageSeparator.size()) {
        parts.push_back(joined.substr(from, found - from));
    }
    parts.push_back(joined.substr(from));
    return parts;
}

bool ReadWhole(const std::string& text, double& number) {
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that cannot belong to the number, so "12x" is refused
    // because the pointer falls short of the end.
    return std::from_chars(text.data(), end, number).ptr == end;
}

std::optional<Record> RecordOf(const std::vector<std::string>& fields, CsvColumns columns) {
    const std::size_t count = kColumnsWithoutNumber + (columns == CsvColumns::WithNumber ? 2 : 0);
    // The count is checked first because the indexes here and below, up to 9 with the number
    // columns, rely on it.
    if (fields.size() != count || (fields[3] != "true" && fields[3] != "false")) return std::nullopt;
    Record record{fields[0], fields[1], fields[2], fields[3] == "true", fields[4], fields[5], Split(fields[6]), 0, std::nullopt, {}};
    if (!ReadWhole(fields[7], record.ms)) return std::nullopt;
    if (columns == CsvColumns::WithoutNumber) return record;
    record.unit = fields[9];
    // Tested before `emplace`, so an empty field leaves the number unset instead of engaged with
    // some value.
    if (fields[8].empty()) return record;
    if (!ReadWhole(fields[8], record.number.emplace())) return std::nullopt;
    return record;
}

// Drops the CRLF of a CsvHeader line, since NextRow's fields come without it and the two are
// compared.
std::string Unended(const std::string& line) { return line.substr(0, line.find('\r')); }

// The number in exactly `count` characters from `at`, or -1 when they are not all part of it. The
// range must lie within the text; ParseIsoTime checks the length first.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
    return error == std::errc() && end == text.data() + at + count ? value : -1;
}

}  // namespace

common::Result<std::vector<Record>> ParseCsvRecords(std::string_view text) {
    std::vector<Record> records;
    std::size_t at = 0;
    const std::optional<std::vector<std::string>> header = NextRow(text, at);
    const std::string expected = Unended(CsvHeader());
    if (!header) return common::Failure("unreadable header");
    std::string headerLine;
    // The fields are joined again without quotes, so a header whose names were quoted still
    // matches.
    for (const std::string& field : *header) headerLine += (headerLine.empty() ? "" : ",") + field;
    // Logs begun before the number and unit columns are read as they are.
    const CsvColumns columns =
        headerLine == Unended(CsvHeader(CsvColumns::WithoutNumber)) ? CsvColumns::WithoutNumber : CsvColumns::WithNumber;
    // Empty text ends here too: NextRow gives it one empty field, which matches neither header.
    if (columns == CsvColumns::WithNumber && headerLine != expected) {
        return common::Failure("the first line is not \"" + expected + "\"");
    }
    // Counts rows, the header being 1. A newline after the last row ends the loop and makes no
    // extra row.
    for (int line = 2; at < text.size(); ++line) {
        const std::optional<std::vector<std::string>> fields = NextRow(text, at);
        const std::optional<Record> record = fields ? RecordOf(*fields, columns) : std::nullopt;
        if (!record) return common::Failure("line " + std::to_string(line) + " is not a record row");
        records.push_back(*record);
    }
    return records;
}

common::Result<std::vector<Record>> ReadCsvRecords(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return common::Failure("cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    common::Result<std::vector<Record>> records = ParseCsvRecords(text.str());
    if (!records) return common::Failure(path + ": " + records.error() + "; check it is a quillane log");
    return records;
}

std::optional<std::chrono::system_clock::time_point> ParseIsoTime(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00T00:00:00.000Z";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        // A '0' in the shape stands for any digit and everything else must match exactly, so the
        // Digits calls below meet only digits.
        if ((kShape[i] == '0') != (text[i] >= '0' && text[i] <= '9')) return std::nullopt;
        if (kShape[i] != '0' && kShape[i] != text[i]) return std::nullopt;
    }
    std::tm utc{};
    // tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
    utc.tm_year = Digits(text, 0, 4) - 1900;
    utc.tm_mon = Digits(text, 5, 2) - 1;
    utc.tm_mday = Digits(text, 8, 2);
    utc.tm_hour = Digits(text, 11, 2);
    utc.tm_min = Digits(text, 14, 2);
    utc.tm_sec = Digits(text, 17, 2);
    // timegm takes the fields as UTC, where mktime would apply the machine's time zone.
    const std::time_t seconds = timegm(&utc);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(Digits(text, 20, 3));
}

}  // namespace records
