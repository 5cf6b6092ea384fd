#pragma once
// Records written out: one aligned text line for people, one JSON object a
// line (JSON Lines), or RFC 4180 CSV rows under a header line.

#include "records/record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

enum class Format { Text, Json, Csv };

// Each with its line end.
std::string TextLine(const Record& record);
std::string JsonLine(const Record& record);
// CSV as written now ends in the number and unit columns; a log begun
// before they existed goes on in the columns it began with.
enum class CsvColumns { WithNumber, WithoutNumber };
std::string CsvHeader(CsvColumns columns = CsvColumns::WithNumber);
std::string CsvRow(const Record& record, CsvColumns columns = CsvColumns::WithNumber);

// The shortest text that reads back as the same number ("77.1", "90");
// empty for none.
std::string NumberText(const std::optional<double>& number);

// The first line a format writes before any record: the CSV header, else nothing.
std::string Preamble(Format format);
std::string FormatRecord(const Record& record, Format format);

// A record's messages in one field or line: "Timeout occurred | ...".
inline constexpr std::string_view kMessageSeparator = " | ";
std::string JoinedMessages(const std::vector<std::string>& messages);

// One CSV field, quoted when it has to be.
std::string CsvField(const std::string& text);

}  // namespace records
