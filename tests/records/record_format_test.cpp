// Records as people and scripts read them: the text line, JSON Lines with
// exactly the record's keys, RFC 4180 CSV.

#include "records/record_format.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// The record the others in this file are copied from, so a change here alters the expected lines
// of them all. Its ms has four decimals on purpose: 20.1234 must come out as 20.123 in each
// format.
records::Record Sample() {
    records::Record record;
    record.time = "2026-12-18T16:48:03.123Z";
    record.device = "FTEMU001:B";
    record.operation = "read-temp";
    record.ok = true;
    record.value = "77.1\u00B0 F";
    record.reply = "9101FFFFFFFFFFFFFF";
    record.ms = 20.1234;
    record.number = 77.1;
    record.unit = "\u00B0F";
    return record;
}

// A raw count: a whole number, no unit.
records::Record Count() {
    // Starts from the temperature record and overwrites what differs. The number 90 has to print
    // without a decimal point, and the cleared unit must leave no space behind it in the text
    // line, which ends in "= 90".
    records::Record record = Sample();
    record.operation = "read-a0";
    record.value = "90";
    record.reply = "5A";
    record.number = 90;
    record.unit.clear();
    return record;
}

// A failure has no value, reply, number or unit, and two messages. The text line and CSV join the
// messages with " | ", while JSON keeps them as two strings of an array. The unset number becomes
// null in JSON and an empty field in CSV.
records::Record Failed() {
    records::Record record = Sample();
    record.ok = false;
    record.value.clear();
    record.reply.clear();
    record.number.reset();
    record.unit.clear();
    record.messages = {"Timeout occurred", "Torvane module not responding to commands.(1284)"};
    return record;
}

// A board that sends ESC and a line break in its ID, and no time (the
// record's first field) to show that an empty first field keeps its comma.
records::Record ControlBytes() {
    records::Record record = Sample();
    record.time.clear();
    // The hex escape ends at the bracket, which is no hex digit, so this is one ESC byte followed
    // by "[2J". The text format has to spell both control bytes out as \x1B and \x0A; otherwise a
    // terminal would obey them and the record would break over two lines.
    record.value = "A\x1B[2J\nB";
    // An empty first message still counts: the joined text starts with the separator, " | Torvane
    // module ...", and the JSON array has two entries.
    record.messages = {"", "Torvane module not responding to commands."};
    record.number.reset();
    record.unit.clear();
    return record;
}

// One record in one format, with the exact bytes expected, line ending included.
struct FormatCase {
    const char* name;
    records::Record record;
    records::Format format;
    const char* expected;
};

const FormatCase kFormatCases[] = {
    {"text", Sample(), records::Format::Text,
     "2026-12-18T16:48:03.123Z  FTEMU001:B    read-temp         ok    20.123 ms    77.1\u00B0 F  = 77.1 \u00B0F\n"},
    {"text of a count", Count(), records::Format::Text,
     "2026-12-18T16:48:03.123Z  FTEMU001:B    read-a0           ok    20.123 ms    90  = 90\n"},
    {"text with messages", Failed(), records::Format::Text,
     "2026-12-18T16:48:03.123Z  FTEMU001:B    read-temp         FAIL  20.123 ms    Timeout occurred | Torvane "
     "module not responding to commands.(1284)\n"},
    {"json", Sample(), records::Format::Json,
     "{\"time\":\"2026-12-18T16:48:03.123Z\",\"device\":\"FTEMU001:B\",\"operation\":\"read-temp\",\"ok\":true,"
     "\"value\":\"77.1\u00B0 F\",\"reply\":\"9101FFFFFFFFFFFFFF\",\"messages\":[],\"ms\":20.123,\"number\":77.1,"
     "\"unit\":\"\u00B0F\"}\n"},
    {"json of a count", Count(), records::Format::Json,
     "{\"time\":\"2026-12-18T16:48:03.123Z\",\"device\":\"FTEMU001:B\",\"operation\":\"read-a0\",\"ok\":true,"
     "\"value\":\"90\",\"reply\":\"5A\",\"messages\":[],\"ms\":20.123,\"number\":90,\"unit\":\"\"}\n"},
    {"json with messages", Failed(), records::Format::Json,
     "{\"time\":\"2026-12-18T16:48:03.123Z\",\"device\":\"FTEMU001:B\",\"operation\":\"read-temp\",\"ok\":false,"
     "\"value\":\"\",\"reply\":\"\",\"messages\":[\"Timeout occurred\",\"Torvane module not responding to "
     "commands.(1284)\"],\"ms\":20.123,\"number\":null,\"unit\":\"\"}\n"},
    {"csv", Sample(), records::Format::Csv,
     "2026-12-18T16:48:03.123Z,FTEMU001:B,read-temp,true,77.1\u00B0 F,9101FFFFFFFFFFFFFF,,20.123,77.1,\u00B0F\r\n"},
    {"csv with messages", Failed(), records::Format::Csv,
     "2026-12-18T16:48:03.123Z,FTEMU001:B,read-temp,false,,,Timeout occurred | Torvane module not responding to "
     "commands.(1284),20.123,,\r\n"},
    {"text escapes board bytes", ControlBytes(), records::Format::Text,
     "  FTEMU001:B    read-temp         ok    20.123 ms    A\\x1B[2J\\x0AB   | Torvane module not responding to "
     "commands.\n"},
    {"json keeps board bytes", ControlBytes(), records::Format::Json,
     "{\"time\":\"\",\"device\":\"FTEMU001:B\",\"operation\":\"read-temp\",\"ok\":true,"
     "\"value\":\"A\\u001b[2J\\nB\",\"reply\":\"9101FFFFFFFFFFFFFF\",\"messages\":[\"\",\"Torvane module not "
     "responding to commands.\"],\"ms\":20.123,\"number\":null,\"unit\":\"\"}\n"},
    {"csv keeps board bytes and empty fields", ControlBytes(), records::Format::Csv,
     ",FTEMU001:B,read-temp,true,\"A\x1B[2J\nB\",9101FFFFFFFFFFFFFF, | Torvane module not responding to "
     "commands.,20.123,,\r\n"},
};

// A single field and its CSV form, apart from any record.
struct FieldCase {
    const char* name;
    const char* field;
    const char* csv;
};

// A comma, a quote or a line break puts the field in quotes, and a quote inside is doubled: 6"
// ruler becomes "6"" ruler". An empty field stays bare, without a pair of quotes.
const FieldCase kFieldCases[] = {
    {"plain", "T2C-01", "T2C-01"},
    {"comma", "a,b", "\"a,b\""},
    {"quote", "6\" ruler", "\"6\"\" ruler\""},
    {"line break", "one\ntwo", "\"one\ntwo\""},
    {"empty", "", ""},
};

}  // namespace

// The whole output is compared, so a change in padding, key order or line ending fails here. The
// header and the row without the number columns are checked together, since they must drop the
// same two columns, number and unit, for a file to stay readable.
TEST(RecordFormat, EachFormatWritesOneLinePerRecord) {
    for (const FormatCase& row : kFormatCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(records::FormatRecord(row.record, row.format), row.expected);
    }
    EXPECT_EQ(records::Preamble(records::Format::Csv), "time,device,operation,ok,value,reply,messages,ms,number,unit\r\n");
    EXPECT_EQ(records::CsvHeader(records::CsvColumns::WithoutNumber), "time,device,operation,ok,value,reply,messages,ms\r\n");
    EXPECT_EQ(records::CsvRow(Sample(), records::CsvColumns::WithoutNumber),
              "2026-12-18T16:48:03.123Z,FTEMU001:B,read-temp,true,77.1\u00B0 F,9101FFFFFFFFFFFFFF,,20.123\r\n");
    // JSON Lines names its keys in each record, so nothing goes before the first one.
    EXPECT_EQ(records::Preamble(records::Format::Json), "");
}

// A board ID is whatever bytes the board sent: a text that is not UTF-8
// must still give a line of valid JSON.
TEST(RecordFormat, JsonStaysValidWhateverTheTexts) {
    records::Record record = Sample();
    // The byte FF cannot occur in UTF-8, while the quote and the line break are valid but need
    // escaping in JSON. The three together try both the replacing and the escaping.
    record.value = "A\xFF\"\n";
    // parse throws on malformed JSON, which fails the test, so reaching the next line already
    // shows that the text is valid.
    const nlohmann::json parsed = nlohmann::json::parse(records::JsonLine(record));
    // The ten keys are the ten columns of the CSV header.
    EXPECT_EQ(parsed.size(), 10u);
    // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD. Its
    // neighbours are unchanged.
    EXPECT_EQ(parsed["value"].get<std::string>(), "A\xEF\xBF\xBD\"\n");
}

// Quotes around a field that does not need them count as a fault too: the plain and the empty
// field must come back as they went in.
TEST(RecordFormat, CsvQuotesOnlyWhatNeedsIt) {
    for (const FieldCase& row : kFieldCases) EXPECT_EQ(records::CsvField(row.field), row.csv) << row.name;
}
