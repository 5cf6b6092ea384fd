// quillane-cli as a whole process on the simulated board: every format and
// exit status, and what goes to standard output and what to standard error.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The whole line is compared, so a change to the wording or the limits in the program must be made
// here too. The rows try both sides of the range, 0 and 1000001, besides a negative number, a
// fraction and a word.
constexpr const char* kRepeatWants = "quillane-cli: --repeat wants a whole number from 1 to 1000000 (see --help)\n";
// nan needs its own row: it compares false with every number, so a check that only refuses values
// below 0 or above 86400 would let it through. inf and 1e10 must fail by the upper limit.
constexpr const char* kIntervalWants = "quillane-cli: --interval wants seconds from 0 to 86400 (see --help)\n";

// One run of the program and what it must leave. The expected parts are substrings, so a row can
// leave out what changes from run to run, such as the time and the duration.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    // 0 when every operation succeeded, 1 when one failed, 2 for a command line that is refused, 3
    // when no device could be opened.
    int status;
    // Each part is searched from the start of the output, so the order of the parts is not
    // checked, nor is a part listed twice required to appear twice.
    std::vector<std::string> inOut;  // each must appear on standard output
    // An empty list is the stricter case, not a skipped check: a single warning on standard error
    // then fails the row.
    std::vector<std::string> inErr;  // each must appear on standard error; none: it stays empty
};

// The JSON rows break off around the time and the ms value, which differ each run. One raw string
// uses the delimiter j because its text holds a parenthesis followed by a quote, which would end a
// plain raw string early. The row for the interval limits names a device that does not exist:
// status 3 shows that 86400 and 1000000 passed the option checks, without waiting for a million
// rounds a day apart.
const CommandCase kCommandCases[] = {
    {"json record", {"--simulate", "read-temp", "--format=json"}, 0,
     {R"({"time":")", R"("device":"SIM0001:B","operation":"read-temp","ok":true,"value":"77.1° F",)",
      R"("reply":"9101FFFFFFFFFFFFFF","messages":[],"ms":)", R"(,"number":77.1,"unit":"°F"})"}, {}},
    {"text lines in order", {"--simulate=ad=1023", "read-ad5", "read-a0", "board-id"}, 0,
     {"read-ad5          ok", "5.00  = 5 V\n", "read-a0           ok", "90  = 90\n", "T2C-01\n"}, {}},
    {"csv header then rows", {"--simulate", "--format=csv", "e0-high", "convert-a0"}, 0,
     {"time,device,operation,ok,value,reply,messages,ms,number,unit\r\n", ",SIM0001:B,e0-high,true,,,,", ",SIM0001:B,convert-a0,true,7,07,,", ",7,\r\n"},
     {}},
    {"repeat runs the round again", {"--simulate", "--repeat=2", "--format=csv", "e0-low", "setup-ad"}, 0,
     {"e0-low", "setup-ad"}, {}},
    {"failed operation, the others still run", {"--simulate=ack=none", "--format=json", "e0-high", "read-temp"}, 1,
     {R"("operation":"e0-high","ok":false)",
      R"j("messages":["Timeout occurred","Torvane module not responding to commands.(125)"])j",
      R"("operation":"read-temp","ok":false)"},
     {"quillane-cli: SIM0001:B e0-high: Timeout occurred\n"
      "quillane-cli: SIM0001:B e0-high: Torvane module not responding to commands.(125)\n"
      "quillane-cli: SIM0001:B read-temp: Timeout occurred\n"}},
    {"csv joins messages", {"--simulate=reply=short", "--format=csv", "board-id"}, 1,
     {",false,,5432432D30,Torvane module not responding to commands.,"}, {"Torvane module not responding to commands.\n"}},
    {"refused EEPROM write fails", {"--simulate=eeprom=refuse", "write-default-ee"}, 1,
     {"write-default-ee  FAIL", "Error: Could not write the EEPROM"}, {"Error: Could not write the EEPROM\n"}},
    {"double dash ends the options", {"--simulate", "--", "setup-digital"}, 0, {"setup-digital"}, {}},
    {"unknown operation", {"--simulate", "read-everything"}, 2, {}, {"quillane-cli: ", "read-everything"}},
    {"option after double dash is an operation", {"--simulate", "--", "--format=json"}, 2, {}, {"--format=json"}},
    {"unknown option", {"--simulate", "--colour", "read-temp"}, 2, {}, {"quillane-cli: ", "--colour"}},
    {"unknown format", {"--simulate", "--format=xml", "read-temp"}, 2, {},
     {"quillane-cli: --format wants text, json or csv (see --help)\n"}},
    {"format by number", {"--simulate", "--format=2", "read-temp"}, 2, {}, {"--format wants text, json or csv"}},
    {"bad SPEC", {"--simulate=temp=hot", "read-temp"}, 2, {}, {"temp"}},
    {"bad selector", {"--simulate", "--device=FTEMU001:C", "read-temp"}, 2, {}, {"bad device selector 'FTEMU001:C'"}},
    {"repeat 0", {"--simulate", "--repeat=0", "read-temp"}, 2, {}, {kRepeatWants}},
    {"repeat -1", {"--simulate", "--repeat=-1", "read-temp"}, 2, {}, {kRepeatWants}},
    {"repeat abc", {"--simulate", "--repeat=abc", "read-temp"}, 2, {}, {kRepeatWants}},
    {"repeat 1.5", {"--simulate", "--repeat=1.5", "read-temp"}, 2, {}, {kRepeatWants}},
    {"repeat beyond the limit", {"--simulate", "--repeat=1000001", "read-temp"}, 2, {}, {kRepeatWants}},
    {"interval -1", {"--simulate", "--interval=-1", "read-temp"}, 2, {}, {kIntervalWants}},
    {"interval abc", {"--simulate", "--interval=abc", "read-temp"}, 2, {}, {kIntervalWants}},
    {"interval nan", {"--simulate", "--interval=nan", "read-temp"}, 2, {}, {kIntervalWants}},
    {"interval inf", {"--simulate", "--interval=inf", "read-temp"}, 2, {}, {kIntervalWants}},
    {"interval 1e10", {"--simulate", "--interval=1e10", "read-temp"}, 2, {}, {kIntervalWants}},
    {"interval at the limits", {"--simulate", "--interval=86400", "--repeat=1000000", "--device=NOPE:B", "e0-high"},
     3, {}, {"no device matches NOPE:B"}},
    {"empty device", {"--simulate", "--device=", "read-temp"}, 2, {},
     {"quillane-cli: --device= gives no value; write --device=VALUE (see --help)\n"}},
    {"lower-case channel", {"--simulate", "--device=SIM0001:b", "read-temp"}, 2, {},
     {"bad device selector 'SIM0001:b': the channel letter is upper case: SIM0001:B"}},
    {"operations with --list-devices", {"--simulate", "--list-devices", "read-temp"}, 2, {},
     {"operations (read-temp) cannot be given with --list-devices"}},
    {"operations with eeprom", {"--simulate", "eeprom", "write-default", "--dry-run", "read-temp"}, 2, {},
     {"operations (read-temp) cannot be given with eeprom"}},
    {"eeprom with --list-devices", {"--simulate", "--list-devices", "eeprom", "show"}, 2, {},
     {"--list-devices and eeprom are separate commands"}},
    {"unknown eeprom command", {"--simulate", "eeprom", "bogus"}, 2, {},
     {"quillane-cli: eeprom has no command bogus; it has show, save, diff, write-default, restore (see --help)\n"}},
    {"no operation", {"--simulate"}, 2, {}, {"no operation given"}},
    {"serial number with a space", {"--simulate", "eeprom", "write-default", "--serial=TVN 1"}, 2, {},
     {"quillane-cli: --serial=TVN 1 is no serial number; give letters, digits and punctuation, no spaces (TVN0001, "
      "say)\n"}},
    {"serial number with a control byte", {"--simulate", "eeprom", "write-default", "--serial=TVN\n1"}, 2, {},
     {"--serial=TVN\\x0A1 is no serial number"}},
    {"log that cannot be opened", {"--simulate", "--log=/nonexistent/folder/log.csv", "read-temp"}, 2, {},
     {"cannot open the log /nonexistent/folder/log.csv"}},
    {"trace that cannot be opened", {"--simulate", "--trace=/nonexistent/folder/trace", "read-temp"}, 2, {},
     {"cannot open the trace"}},
    {"no device", {"--simulate=absent", "read-temp"}, 3, {}, {"quillane-cli: no device matches 1 (found: no devices)"}},
    {"no device with that serial", {"--simulate", "--device=FTEMU001:B", "read-temp"}, 3, {},
     {"no device matches FTEMU001:B (found: SIM0001:A, SIM0001:B)"}},
    {"version", {"--version"}, 0, {"quillane-cli 1.0.0.1\n"}, {}},
    {"help lists every option and the exit statuses", {"--help"}, 0,
     {"--device", "--simulate", "--format", "--repeat", "--interval", "--log", "--trace", "--list-devices",
      "--version", "--help", "read-temp", "write-default-ee", "Exit status:", "  3  the device could not be opened",
      "N times (1 to 1000000, default 1)", "(0 to 86400, default 0)"},
     {}},
    {"list of the simulated chip", {"--simulate", "--list-devices"}, 0,
     {"1      FT2232D  B        SIM0001  usb:1-1  Torvane-2C B  <- quillane-cli opens this one\n"}, {}},
};

// A plain, case-sensitive search. An empty part is found in any text, so such a part in a row
// would check nothing.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(QuillaneCli, FormatsAndExitStatuses) {
    for (const CommandCase& row : kCommandCases) {
        // All rows share the checks below, so a failure needs the row's name to be told apart.
        SCOPED_TRACE(row.name);
        const ProcessResult run = RunProcess(QUILLANE_CLI, row.arguments);
        // Standard error is printed on a mismatch because it usually holds the reason for the
        // status. The check does not stop the row: the output checks still run and show the rest
        // of the picture.
        EXPECT_EQ(run.status, row.status) << run.err;
        for (const std::string& part : row.inOut) EXPECT_TRUE(Contains(run.out, part)) << part << "\nin:\n" << run.out;
        for (const std::string& part : row.inErr) EXPECT_TRUE(Contains(run.err, part)) << part << "\nin:\n" << run.err;
        // Without this check an empty list would pass whatever was printed, since the loop above
        // has nothing to look for.
        if (row.inErr.empty()) {
            EXPECT_EQ(run.err, "");
        }
        // Status 1 is left out on purpose of the rule: a failed operation still prints its record,
        // as the rows with ack=none show. From 2 upwards no operation has run, so a script reading
        // standard output must find nothing there, not even a CSV header.
        if (row.status >= 2) {
            EXPECT_EQ(run.out, "") << "usage errors and failed opens print no records";
        }
    }
}

// The first line of text is the version; JSON Lines are one object a line.
TEST(QuillaneCli, OneRecordPerOperationAndRound) {
    // Two operations in three rounds make 2 * 3 = 6 records. The table above only looks for parts
    // of the output and would not notice a missing or doubled round.
    const ProcessResult run =
        RunProcess(QUILLANE_CLI, {"--simulate", "--format=json", "--repeat=3", "read-a0", "board-id"});
    // Stops here on failure, as a count of lines says nothing about a run that went wrong.
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t lines = 0;
    // The comparison adds 1 for each newline. JSON writes a newline inside a string as an escape,
    // so each one counted here ends a record, and a last record without its newline would leave
    // the count at 5.
    for (char c : run.out) lines += c == '\n';
    EXPECT_EQ(lines, 6u) << run.out;
}
