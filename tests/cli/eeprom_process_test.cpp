// quillane-cli eeprom as a whole process on the simulated board: usage
// errors, a device that does not open, a failed read, and what goes to
// standard output and what to standard error.

#include "support/child_process.h"
#include "support/scoped_state_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct EepromCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string inOut;  // must appear on standard output; empty: it stays empty
    std::string inErr;  // must appear on standard error; empty: it stays empty
};

const EepromCase kCases[] = {
    {"show", {"eeprom", "show", "--simulate"}, 0, "SerialNumber       \"SIM0001\"\n", ""},
    {"device options before the subcommand", {"--simulate", "--format=csv", "eeprom", "show"}, 0,
     "field,value\r\nVendorId,0x0403\r\n", ""},
    {"diff exits 1 when the image differs", {"eeprom", "diff", "--simulate", "--format=json"}, 1,
     R"({"field":"MaxPower","device":100,"default record":490})", ""},
    {"dry run", {"eeprom", "write-default", "--dry-run", "--simulate"}, 0, "BIsVCP: 1 -> 0\n",
     "quillane-cli: dry run: nothing was written\n"},
    {"write-default backs up, writes and verifies", {"eeprom", "write-default", "--simulate"}, 0, "MaxPower: 100 -> 490\n",
     "reads back as written"},
    {"failed read: no backup, nothing written", {"eeprom", "write-default", "--simulate=eeprom=unreadable"}, 1, "",
     "no backup can be made, so nothing was written (--no-backup writes without one)"},
    {"--no-backup writes, but an unreadable EEPROM cannot be verified", {"eeprom", "write-default", "--no-backup", "--simulate=eeprom=unreadable"},
     1, "", "the EEPROM could not be read"},
    {"restore of a missing file", {"eeprom", "restore", "/nonexistent/backup.bin", "--simulate"}, 1, "",
     "could not open /nonexistent/backup.bin"},
    {"no subcommand", {"eeprom", "--simulate"}, 2, "", "quillane-cli: "},
    {"unknown subcommand", {"eeprom", "erase", "--simulate"}, 2, "", "erase"},
    {"save needs its file", {"eeprom", "save", "--simulate"}, 2, "", "FILE"},
    {"no device", {"eeprom", "show", "--simulate=absent"}, 3, "", "no device matches 1"},
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(QuillaneCliEeprom, StatusesAndStreams) {
    for (const EepromCase& row : kCases) {
        SCOPED_TRACE(row.name);
        const ScopedStateHome home;
        const ProcessResult run = RunProcess(QUILLANE_CLI, row.arguments, {{"XDG_STATE_HOME", home.Root().string()}});
        EXPECT_EQ(run.status, row.status) << run.err;
        if (row.inOut.empty()) EXPECT_EQ(run.out, "");
        else EXPECT_TRUE(Contains(run.out, row.inOut)) << row.inOut << "\nin:\n" << run.out;
        if (row.inErr.empty()) EXPECT_EQ(run.err, "");
        else EXPECT_TRUE(Contains(run.err, row.inErr)) << row.inErr << "\nin:\n" << run.err;
    }
}
